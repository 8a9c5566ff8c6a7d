// A static Qt has its plugins linked in; this brings in the ones every
// program and test of the project needs on Windows: the platform, the native
// widget style and the printer support.
#include <QtPlugin>

Q_IMPORT_PLUGIN(QWindowsIntegrationPlugin)
Q_IMPORT_PLUGIN(QWindowsVistaStylePlugin)
Q_IMPORT_PLUGIN(QWindowsPrinterSupportPlugin)
