/*
 * Hands the command line on to QuilpostMain and returns its result.
 */
#include "app/quilpost.h"

int main(int argc, char** argv) {
    return QuilpostMain(argc, argv);
}
