/*
 * Hands the command line to CMainApp and returns Run's result.
 */
#include "app/main_app.h"

int main(int argc, char** argv)
{
    CMainApp app(argc, argv);
    return app.Run();
}
