// A library that carries the plug-in's options page as its resources.

extern "C" __attribute__((visibility("default"))) int fm_controller_test_pages_marker() {
    return 16;
}
