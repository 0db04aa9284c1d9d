#pragma once
// How the process's heap is backed by memory.

namespace rtl {

// Asks the system to back the heap with large pages where it has them (Linux with glibc: transparent huge
// pages on request). A big statement makes hundreds of thousands of small strings, and every first touch of
// a small page costs a page fault; a large page holds 512 of them. Call once, first thing in main, before
// the heap holds much. Nothing is changed but the speed of the first touches; where large pages are not to
// be had, or under a memory checker that brings its own allocator, nothing happens at all.
void PrepareHeap();

} // namespace rtl
