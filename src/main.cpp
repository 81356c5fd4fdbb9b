/*
 * Passes the arguments to server_main and exits with its result.
 */
#include "server/startup.h"

int main(int argc, char** argv) { return server::server_main(argc, argv); }
