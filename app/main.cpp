/*
 * Runs the command line; a std::exception that escapes it gives exit status 2.
 */
#include <exception>
#include <iostream>

#include "app/cli.h"

int main(int argc, char** argv) {
    try {
        return lr::runCommandLine(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "lanerush: " << e.what() << "\n";
        return 2;
    }
}
