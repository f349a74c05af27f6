#pragma once

#include <QtGlobal>

// UTF-8 decoding shared by text files and file names. A byte that begins no
// well-formed sequence (a stray continuation byte, an overlong form, a
// surrogate, a code point beyond U+10FFFF, a sequence cut short) stands for
// itself alone: it becomes one replacement unit and decoding goes on with the
// byte after it.

// What a byte that begins no well-formed sequence becomes.
enum class TBadByte {
    Replace, // U+FFFD, as in text
    Escape,  // U+DC00 plus the byte, a lone surrogate that gives the byte back (file names)
};

// The length (1 to 4) of the well-formed sequence at the start of Bytes; 0
// when the first byte begins none; -1 when the Available bytes are the
// beginning of a well-formed sequence that needs more of them.
int Utf8SequenceLength(const uchar* ABytes, qsizetype AAvailable);

// How many bytes at the end of Bytes begin a well-formed sequence that needs
// more of them (0 to 3): a reader keeps these for the next piece.
qsizetype Utf8IncompleteTail(const uchar* ABytes, qsizetype ASize);

// Decodes Size bytes into Out, which has room for Size units (a sequence never
// yields more units than it has bytes), and returns the end of what it wrote.
// A sequence cut short by the end of Bytes counts as bad bytes.
char16_t* DecodeUtf8(const uchar* ABytes, qsizetype ASize, char16_t* AOut, TBadByte ABadByte);
