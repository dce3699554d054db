/*
 * Connects the print object's requests to Qt dialogs and to the program's own print windows. Each
 * dialog method follows the same path: the caller's structure is loaded into a window, the window
 * runs, and the results are written back into that structure. The printer and page dialogs work on
 * a temporary QPrinter built from the surface, so the surface itself changes only after
 * acceptance. One static object serves the whole program once it has been installed.
 */
#include "printing/ui/InterfacciaStampaQt.h"
#include "printing/ui/StampaSuStampante.h"

#include "printing/SuperficieStampa.h"
#include "printing/frmGestioneDocumentiPDF.h"
#include "printing/frmGestioneDocumentiXML.h"
#include "printing/frmVelografAnteprima.h"
#include "printing/frmVelografDestinazioneStampa.h"
#include "printing/frmVelografGestioneStampe.h"
#include "printing/frmVelografReport.h"

#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <memory>

namespace {

// A printer set up as the surface is: paper, orientation and margins.
void preparaStampante(QPrinter &pr, const SuperficieStampa &s)
{
    // With no name set, the QPrinter keeps the printer it chose on construction.
    if (!s.nomeStampante.isEmpty())
        pr.setPrinterName(s.nomeStampante);
    // Surface lengths divided by 56.7 give millimetres: a width of 11907 becomes 210. The margins
    // below use the same factor, and impostaPagina multiplies by it on the way back.
    const QSizeF mm = s.carta / 56.7;
    pr.setPageSize(QPageSize(mm, QPageSize::Millimeter));
    // Only 1 means landscape; any other value prints portrait.
    pr.setPageOrientation(s.orientamento == 1 ? QPageLayout::Landscape : QPageLayout::Portrait);
    pr.setPageMargins(QMarginsF(s.margineSinistro / 56.7,
                                s.margineSuperiore / 56.7,
                                s.margineDestro / 56.7,
                                s.margineInferiore / 56.7),
                      QPageLayout::Millimeter);
}

} // namespace

void InterfacciaStampaQt::sceltaDestinazione(SceltaDestinazione &s)
{
    frmVelografDestinazioneStampa f;
    for (int i : s.disabilitate)
        f.DisabledPeripheral(i);
    f.setCopies(s.copie);
    // An empty name preselects the system's default printer.
    f.setCurrentPrinter(s.stampante.isEmpty() ? QPrinterInfo::defaultPrinterName() : s.stampante);
    f.setPort(s.porta);
    f.setReport(s.report);
    f.setEMAIL(s.email);
    f.setEmailDiretto(s.emailDiretto);
    f.setComprimi(s.comprimi);
    f.setClientPosta(s.clientPosta);
    f.setPriorita(s.priorita);
    f.setConfermaLettura(s.confermaLettura);
    f.setClientPostaPEC(s.clientPostaPEC);
    f.setPrioritaPEC(s.prioritaPEC);
    f.setConfermaLetturaPEC(s.confermaLetturaPEC);
    f.impostaPec(s.pec);
    f.setApriDocumento(s.apriDocumento);
    f.setStampaMultidocumenti(s.stampaMultidocumenti);
    f.mostraFatturaXml(s.xmlVisibile);
    f.exec();
    // The result of exec() is not tested, so these fields are overwritten however the window was
    // closed.
    s.copie = f.Copies();
    s.emailDiretto = f.EmailDiretto();
    s.comprimi = f.Comprimi();
    s.clientPosta = f.ClientPosta();
    s.priorita = static_cast<int>(f.Priorita());
    s.confermaLettura = f.ConfermaLettura();
    s.clientPostaPEC = f.ClientPostaPEC();
    s.prioritaPEC = static_cast<int>(f.PrioritaPEC());
    s.confermaLetturaPEC = f.ConfermaLetturaPEC();
    s.apriDocumento = f.ApriDocumento();
    s.destinazione = f.DestinazioneStampa();
    s.fileName = f.fileName();
    s.fileNamePDF = f.FileNamePDF();
}

void InterfacciaStampaQt::sceltaStampante(SuperficieStampa &s)
{
    QPrinter pr;
    preparaStampante(pr, s);
    QPrintDialog d(&pr);
    d.setOptions(QAbstractPrintDialog::PrintShowPageSize);
    // On cancel the surface keeps its printer; only the temporary QPrinter was touched.
    if (d.exec() != QDialog::Accepted)
        return;
    s.nomeStampante = pr.printerName();
    s.portaStampante = QPrinterInfo::printerInfo(pr.printerName()).location();
}

void InterfacciaStampaQt::impostaPagina(SuperficieStampa &s)
{
    QPrinter pr;
    preparaStampante(pr, s);
    QPageSetupDialog d(&pr);
    if (d.exec() != QDialog::Accepted)
        return;
    const QPageLayout l = pr.pageLayout();
    // QPageSize knows nothing of orientation, so the paper is stored unrotated and the orientation
    // separately. An A4 sheet gives 11907 x 16839.9 in either orientation, which is the form
    // preparaStampante expects.
    const QSizeF mm = l.pageSize().size(QPageSize::Millimeter);
    s.carta = mm * 56.7;
    s.orientamento = l.orientation() == QPageLayout::Landscape ? 1 : 0;
    const QMarginsF m = l.margins(QPageLayout::Millimeter);
    s.margineSinistro = m.left() * 56.7;
    s.margineSuperiore = m.top() * 56.7;
    s.margineDestro = m.right() * 56.7;
    s.margineInferiore = m.bottom() * 56.7;
}

void InterfacciaStampaQt::anteprima(SuperficieStampa &s, QObject *finestra)
{
    frmVelografAnteprima::istanza().mostra(s, finestra);
}

void InterfacciaStampaQt::anteprimaReport(SuperficieStampa &s, QObject *finestra)
{
    // This window lives only for the call, unlike the shared instance that anteprima shows and
    // chiudiAnteprima discards.
    frmVelografReport f;
    f.mostra(s, finestra);
}

void InterfacciaStampaQt::chiudiAnteprima()
{
    frmVelografAnteprima::scarica();
}

QString InterfacciaStampaQt::gestioneFile(TipoGestioneFile tipo, const QString &cartella, QObject *finestra)
{
    // The cast gives null when finestra is null or not a widget, and the manager is then created
    // with a null owner.
    auto *proprietario = qobject_cast<QWidget *>(finestra);
    std::unique_ptr<frmGestioneFileStampaBase> f;
    // Every kind needs its own case: without one, f would still be null when it is used below.
    switch (tipo) {
    case TipoGestioneFile::Stampe:
        f = std::make_unique<frmVelografGestioneStampe>(proprietario);
        break;
    case TipoGestioneFile::DocumentiPdf:
        f = std::make_unique<frmGestioneDocumentiPDF>(proprietario);
        break;
    case TipoGestioneFile::FattureXml:
        f = std::make_unique<frmGestioneDocumentiXML>(proprietario);
        break;
    }
    f->setCurrentDirectory(cartella);
    f->exec();
    // The name is copied into the return value before f destroys the window.
    return f->fileName();
}

void installaFinestreStampaQt()
{
    // Static because the installed pointer must stay valid after this function returns.
    static InterfacciaStampaQt finestre;
    installaFinestreStampa(&finestre);
}

bool InterfacciaStampaQt::stampanteInstallata(const QString &stampante) const
{
    // A given name must match an installed printer; an empty one asks whether there is any printer
    // at all.
    if (!stampante.isEmpty())
        return !QPrinterInfo::printerInfo(stampante).isNull();
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

bool InterfacciaStampaQt::stampa(const DocumentoStampa &d, const QString &stampante, int da, int a, int copie)
{
    return StampaSuStampante(d, stampante, da, a, copie);
}
