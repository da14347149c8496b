// The peer of the dialog's first-paint benchmark: Qt's own print dialog on
// the CUPS queue named first, as a Qt program shows it; it stays until it
// is ended.
#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) return 2;
  QPrinter printer;
  printer.setPrinterName(QString::fromLocal8Bit(argv[1]));
  QPrintDialog dialog(&printer);
  dialog.show();
  return app.exec();
}
