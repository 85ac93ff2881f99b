// ThreadSanitizer reads these when it starts, in a build with -fsanitize=thread; other
// builds never call the function.
//
// Qt's raster paint engine hands large fills to pooled threads of its own and syncs them
// on futexes inside the uninstrumented Qt libraries, which ThreadSanitizer cannot see. No
// thread of ours calls into Qt, so a report with a Qt frame is Qt talking to itself.
extern "C" const char* __tsan_default_suppressions()
{
    return "race:libQt6Core.so\n"
           "race:libQt6Gui.so\n";
}
