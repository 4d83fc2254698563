// A library without CreateCommandSet, for the tests of plug-in loading.
extern "C" __attribute__((visibility("default"))) int NotAPlugin() {
    return 1;
}
