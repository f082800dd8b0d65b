// The x87 control word. Wine starts threads at 0x27F (53-bit precision) where
// Linux uses 0x37F (64-bit); the aspect-ratio height is defined in the 64-bit
// format, so code that depends on it sets the mode itself.
#pragma once

// 64-bit significand, round to nearest even, every exception masked.
constexpr unsigned short kExtendedPrecisionControlWord = 0x37F;

inline unsigned short readX87ControlWord() {
    unsigned short word = 0;
#if defined(__i386__) || defined(__x86_64__)
    __asm__ volatile("fnstcw %0" : "=m"(word));
#endif
    return word;
}

inline void setX87ControlWord(unsigned short word) {
#if defined(__i386__) || defined(__x86_64__)
    __asm__ volatile("fldcw %0" : : "m"(word));
#else
    (void)word;
#endif
}

// Holds the extended-precision mode for its lifetime and puts back whatever
// mode was there before.
class ExtendedPrecisionScope {
public:
    ExtendedPrecisionScope() : saved_(readX87ControlWord()) { setX87ControlWord(kExtendedPrecisionControlWord); }
    ~ExtendedPrecisionScope() { setX87ControlWord(saved_); }
    ExtendedPrecisionScope(const ExtendedPrecisionScope&) = delete;
    ExtendedPrecisionScope& operator=(const ExtendedPrecisionScope&) = delete;

private:
    unsigned short saved_;
};
