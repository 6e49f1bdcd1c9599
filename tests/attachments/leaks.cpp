// SPDX-License-Identifier: MIT
// What the leak checker is not to report in this test program: the memory
// that x265 (behind libheif's HEVC encoder, which the tests use to make a
// HEIC) and fontconfig (behind cairo's text in the PDFs the tests make)
// keep to the end and never give back.
extern "C" const char* __lsan_default_suppressions() { return "leak:libx265.so\nleak:libfontconfig.so\n"; }
