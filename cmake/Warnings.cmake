# The warnings the project's own code builds with (not the framework's, which has its own). Exact
# floating-point comparisons are intended throughout, so -Wfloat-equal is not among them; calling a
# deprecated framework function is an error, so the code builds cleanly on each framework version.
set(VARNOCK_WARNING_FLAGS
    -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual -Wreorder -Wsign-compare
    -Wunused-parameter -Wzero-as-null-pointer-constant -Werror=deprecated-declarations)
