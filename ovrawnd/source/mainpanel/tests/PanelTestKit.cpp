// The main window's shared fixtures, built into this program too.
#include "mainframe/tests/MainFrameTestSupport.cpp"
