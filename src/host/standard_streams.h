#pragma once
#include <ostream>

namespace vd {

// The program's standard output and standard error as C++ streams, made at the first call and
// written through C's stdio (stdout buffered and flushed at exit, stderr unbuffered), so that
// mixing them with printf keeps the order. The program includes no <iostream>: its static
// initialiser would build the standard streams and their locale at every start.
std::ostream& standardOutput();
std::ostream& standardError();

}  // namespace vd
