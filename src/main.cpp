#include "core/startup.h"

int main(int argc, char** argv) { return core::server_main(argc, argv); }
