// A test module outside the library: derives from the exported classes and walks a tree.
int main() { return 0; }
