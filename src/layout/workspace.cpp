/*
 * Builds a report-design workspace. The constructor creates a table and a data source on the data
 * module and links the source to the table. It then creates a design report and a designer on the
 * window, gives the designer that report and sets its options. Last, resetReport gives the report
 * a fixed set of default settings.
 */
#include "layout/workspace.h"

#include "layout/reportrecord.h"

namespace cm {

Workspace::Workspace()
{
    table = new TTable(&dataModule);
    table->setName(QStringLiteral("Tbl"));
    table->databaseName = QStringLiteral("Tevrana");
    table->tableName = QStringLiteral("Orvik_.DB");
    source = new TDataSource(&dataModule);
    source->setName(QStringLiteral("Src"));
    source->dataSet = table;

    report = new TQRDesignReport(&window);
    report->setName(QStringLiteral("CardReport"));
    designer = new TQRDesigner(&window);
    designer->setName(QStringLiteral("QRDesigner1"));
    designer->setReport(report);
    designer->saveLoadPrinterSetup = false;
    designer->useDataModules = true;
    designer->defaultDatabaseName = QStringLiteral("Tevrana");
    designer->scriptsEnabled = true;
    designer->runtimeMessages = RuntimeMessages::windowTable();
    designer->saveBackupFiles = true;
    // resetReport works only through report, so it has to run after report is created above.
    resetReport();
}

void Workspace::resetReport()
{
    TQRDesignReport& r = *report;
    r.setUnits(TQRUnit::MM);
    r.setZoom(100);
    r.font().setName(QStringLiteral("Arial"));
    r.font().setHeight(-13);
    r.frame = TQRFrame();
    resetPage(r.page);
    r.options = SetBits{FirstPageHeader | LastPageFooter};
    r.setPrintIfEmpty(true);
    r.snapToGrid = true;
    r.printerSettings = TQRReportPrinterSettings();
    r.printerSettings.outputBin = TQRBin::First;
    r.bounds = QRect(0, 0, 794, 1123);
    r.page.applyToControl();
}

} // namespace cm
