// What became of one image, as data: written, or the one reason it was
// not, from a short list a user can act on. The window words them; no layer
// below it writes English.
#pragma once

enum class ConversionOutcome {
    Written,
    SourceUnreadable,    // the source could not be opened or read
    NotAnImage,          // not a JPEG or GIF the checks pass, or damaged
    TooLarge,            // past the bounds a conversion may take, or the copy's size
    NotWritten,          // the destination folder refused the copy
    OutputReadOnly,      // an earlier copy is read-only, and is kept
    WouldReplaceSource,  // the copy's name is a source file's, or another copy's of this run
};

constexpr int kConversionOutcomes = static_cast<int>(ConversionOutcome::WouldReplaceSource) + 1;

// A write's result as an outcome.
constexpr ConversionOutcome writtenOr(bool written) {
    return written ? ConversionOutcome::Written : ConversionOutcome::NotWritten;
}
