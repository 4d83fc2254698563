// A library that carries the pages of the res: address tests as its resources.

extern "C" __attribute__((visibility("default"))) int fm_browser_test_pages_marker() {
    return 7;
}
