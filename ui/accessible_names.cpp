// The names screen readers read for the controls Windows would misname:
// each such control answers with an accessible object of ours that gives
// its name and passes every other question to the standard one.
#include "ui/accessible_names.h"

#include <commctrl.h>
#include <oleacc.h>

#include "resources/control_ids.h"

namespace {

// Pairs a control with the name it announces. The pointer is handed on uncopied, through the
// subclass data into every NamedAccessible, so it must point to text that lives as long as the
// program, as the literals below do.
struct AccessibleNameRow {
    int id;
    const wchar_t* name;
};

const AccessibleNameRow kAccessibleNames[] = {
    {IDC_SOURCE_BROWSE, L"Browse for the source folder"},
    {IDC_DEST_BROWSE, L"Browse for the destination folder"},
    {IDC_WIDTH_EDIT, L"Width (in pixels):"},
    {IDC_HEIGHT_EDIT, L"Height (in pixels):"},
    {IDC_QUALITY_SLIDER, L"Image Quality Level"},
};

// Windows tells subclasses apart by procedure and id together, so setting and removing must use
// the same value. Setting the pair again on a control replaces its data and adds no second layer.
constexpr UINT_PTR kSubclassId = 1;

// IID_IAccessible, spelled out: Wine's uuid library does not carry it.
const IID kAccessibleInterface = {0x618736e0, 0x3c3d, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

// The standard object oleacc makes for the control, with its own name:
// everything else (role, state, value, location, actions) is the standard
// object's. Windows' Dynamic Annotation does the same, but Wine's oleacc
// does not implement it.
class NamedAccessible : public IAccessible {
public:
    // Takes over the caller's reference to the standard object without an AddRef; the last Release
    // gives it back.
    NamedAccessible(IAccessible* standard, const wchar_t* name) : standard_(standard), name_(name) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        // One pointer serves all three, because IAccessible derives from IDispatch and that from
        // IUnknown. A client that starts from either base interface thus still reaches the object
        // with the name.
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, kAccessibleInterface)) {
            *object = static_cast<IAccessible*>(this);
            // The pointer handed out carries a reference of its own, which the client releases.
            AddRef();
            return S_OK;
        }
        // Children and the window handle come from the standard object; any
        // other interface (IMarshal among them) would hand out an object
        // without the name.
        if (IsEqualIID(iid, IID_IEnumVARIANT) || IsEqualIID(iid, IID_IOleWindow))
            return standard_->QueryInterface(iid, object);
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&references_); }
    ULONG STDMETHODCALLTYPE Release() override {
        // The decision rests on the value the decrement returned; reading references_ again could
        // see another thread's change.
        LONG left = InterlockedDecrement(&references_);
        if (left == 0) {
            // The destructor does not release the standard object, so it must happen here, before
            // the member is gone.
            standard_->Release();
            delete this;
        }
        return left;
    }

    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        // The type is tested first, as V_I4 means nothing for another kind of VARIANT. Just the
        // control itself (CHILDID_SELF, 0) gets our name; child 1, say a part of the slider, keeps
        // the standard one.
        if (V_VT(&child) != VT_I4 || V_I4(&child) != CHILDID_SELF) return standard_->get_accName(child, name);
        if (!name) return E_POINTER;
        *name = SysAllocString(name_);
        // The caller owns and frees the string, so each call allocates a new one; a null result
        // means that memory ran out.
        return *name ? S_OK : E_OUTOFMEMORY;
    }

    // The four IDispatch methods go to the same object together, so that an id from GetIDsOfNames
    // is one its Invoke understands.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override { return standard_->GetTypeInfoCount(count); }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
        return standard_->GetTypeInfo(index, locale, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                            DISPID* ids) override {
        return standard_->GetIDsOfNames(iid, names, count, locale, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* parameters,
                                     VARIANT* result, EXCEPINFO* exception, UINT* badArgument) override {
        return standard_->Invoke(id, iid, locale, flags, parameters, result, exception, badArgument);
    }
    // From here on calls pass through with arguments and results untouched, so child numbers mean
    // what they mean to the standard object.
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override { return standard_->get_accParent(parent); }
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override { return standard_->get_accChildCount(count); }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
        return standard_->get_accChild(child, object);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        return standard_->get_accValue(child, value);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override {
        return standard_->get_accDescription(child, text);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        return standard_->get_accRole(child, role);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        return standard_->get_accState(child, state);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override { return standard_->get_accHelp(child, help); }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override {
        return standard_->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
        return standard_->get_accKeyboardShortcut(child, shortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override { return standard_->get_accFocus(child); }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override {
        return standard_->get_accSelection(children);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        return standard_->get_accDefaultAction(child, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override { return standard_->accSelect(flags, child); }
    HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) override {
        return standard_->accLocation(left, top, width, height, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override {
        return standard_->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(LONG left, LONG top, VARIANT* child) override {
        return standard_->accHitTest(left, top, child);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        return standard_->accDoDefaultAction(child);
    }
    // Setting a name goes to the standard object and leaves name_ alone, so get_accName still
    // answers with the name from the table.
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override {
        return standard_->put_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
        return standard_->put_accValue(child, value);
    }

private:
    // Private, so that the object can neither live on the stack nor be deleted from outside:
    // Release is the one way to end it.
    virtual ~NamedAccessible() = default;
    // Starts at 1 for the creator, who must call Release once when done. It is a LONG because the
    // Interlocked functions work on that type.
    LONG references_ = 1;
    // An owned reference, held until the last Release.
    IAccessible* standard_;
    // Borrowed from the table and never freed here.
    const wchar_t* name_;
};

// Runs ahead of the control's own procedure. The last parameter is the row's name, stored as an
// integer by nameControlsForScreenReaders.
LRESULT CALLBACK namedControlProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                  DWORD_PTR name) {
    // OBJID_CLIENT is negative as a LONG, and a 64-bit lParam may hold it with or without the sign
    // extended; cutting it to 32 bits makes both compare equal. Requests for other objects, such
    // as the window frame, take the default path.
    if (message == WM_GETOBJECT && static_cast<LONG>(lParam) == OBJID_CLIENT) {
        IAccessible* standard = nullptr;
        // If no standard object can be made, the message falls through to the control, which
        // answers as it would without a subclass.
        if (SUCCEEDED(CreateStdAccessibleObject(control, OBJID_CLIENT, kAccessibleInterface,
                                                reinterpret_cast<void**>(&standard)))) {
            IAccessible* named = new NamedAccessible(standard, reinterpret_cast<const wchar_t*>(name));
            // Wraps the object into the message result, taking whatever references it needs
            // itself. A failure comes back as an error code in the same value and is returned as
            // it is.
            LRESULT result = LresultFromObject(kAccessibleInterface, wParam, named);
            // Drops the creator's reference. If nothing else holds one, the count goes from 1 to 0
            // and both this object and the standard one are released.
            named->Release();
            return result;
        }
    }
    // The last message a window gets, so the subclass comes off here; the message must still be
    // passed on for the control to clean up after itself.
    if (message == WM_NCDESTROY) RemoveWindowSubclass(control, namedControlProc, kSubclassId);
    return DefSubclassProc(control, message, wParam, lParam);
}

}  // namespace

// Call it once the controls exist, and on the thread that created them, as a window cannot be
// subclassed from another thread.
void nameControlsForScreenReaders(HWND window) {
    for (const AccessibleNameRow& row : kAccessibleNames) {
        HWND control = GetDlgItem(window, row.id);
        // A row whose control is not in this window is skipped and the rest are still named.
        if (control)
            SetWindowSubclass(control, namedControlProc, kSubclassId,
                              reinterpret_cast<DWORD_PTR>(row.name));
    }
}
