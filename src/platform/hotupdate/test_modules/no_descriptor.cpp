// A shared library that is not a module: it exports no descriptor function.
extern "C" int qvn_not_a_module() {
    return 1;
}
