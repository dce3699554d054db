/*
 * Produces the electronic invoice XML of the open document during a print, with the print's PDF if
 * the setting asks for it. One options object is filled in turn from the chosen name, the setting
 * and the print engine, then GeneraFileXml does the work and its result is reported. noPrompt
 * splits the flow: a batch asks nothing and passes failures to a callback, otherwise the user gets
 * dialogs.
 */
#include "documents/frmDocumentiVendita.h"
#include "ui_frmDocumentiVendita.h"
#include "core/Ambiente.h"
#include "core/Avvisi.h"
#include "core/Impostazioni.h"
#include "documents/ComandoStampa.h"
#include "documents/DocumentoVendita.h"
#include "documents/FileXmlDocumento.h"
#include "documents/frmLogFattureXml.h"
#include "printing/FileStampa.h"
#include "printing/clsVelograf.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

void frmDocumentiVendita::GeneraFatturaElettronicaStampa(clsVelograf &v)
{
    OpzioniFileXml o;
    // Out of a batch the user confirms or changes the name; keeping the proposed name leaves it
    // to be taken under the lock, so two workstations never write one name.
    if (!noPrompt) {
        const QString proposta = PropostaFileXml(m_db, *m_doc, o);
        if (!proposta.isEmpty()) {
            const QString scelto = ChiediNomeFileXml(this, proposta);
            if (scelto.isEmpty()) {
                avvisi().beep();
                return;
            }
            // Only the file names are compared, so changing just the folder still keeps the
            // proposal: /a/x.xml moved to /b/x.xml sets cartella to /b, while /b/y.xml goes whole
            // into nomeFile.
            if (QFileInfo(scelto).fileName() == QFileInfo(proposta).fileName())
                o.cartella = QFileInfo(scelto).absolutePath();
            else
                o.nomeFile = scelto;
        }
    }
    // The print's PDF goes with the file as a zip when the setting asks for it.
    QDir().mkpath(Ambiente::cartellaProgramma() + QStringLiteral("/Documenti PDF"));
    o.zipPdf = GetNomeAllegatoZip(*m_doc);
    o.allegaPdf = LeggiRiferimento(m_db,
                                   QStringLiteral("Export documento vendita FEPA - Allega PDF"),
                                   QStringLiteral("0"))
                  == QLatin1String("1");
    if (o.allegaPdf) {
        const QString pdf = GetNomeAllegatoPDF(*m_doc);
        // The conversion's result is ignored, so an older PDF left here could be attached in place
        // of this print.
        QFile::remove(pdf);
        (void) v.ConvertDocumentoToPDF(pdf);
    }
    // In a batch the && stops before ApriDocumento is called.
    o.anteprima = !noPrompt && v.ApriDocumento();

    avvisi().cursoreAttesa(true);
    const EsitoFileXml e = GeneraFileXml(m_db, *m_doc, o);
    avvisi().cursoreAttesa(false);
    const QStringList &problemi = e.segnalazioni;
    if (!e.scritto) {
        const QString testo = QStringLiteral("Sono stati riscontrati degli errori bloccanti in fase di generazione del "
                                             "documento elettronico.");
        if (noPrompt) {
            if (RegistroElaborazione)
                RegistroElaborazione(testo + QLatin1Char(' ') + problemi.join(QStringLiteral("; ")));
            return;
        }
        avvisi().beep();
        // The message shows at most 12 problems; the batch callback above receives them all.
        avvisi().messaggio(testo + QStringLiteral("\n\n") + problemi.mid(0, 12).join(QLatin1Char('\n')),
                           windowTitle(),
                           Avvisi::Icona::Avviso);
    }
    if (!noPrompt)
        ChiudiLogErroriFattureXML(this, e.errori, e.fileLog);
    if (!e.fileAnteprima.isEmpty())
        (void) FileStampa::apriFile(e.fileAnteprima);
}
