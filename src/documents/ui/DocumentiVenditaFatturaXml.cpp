#include "documents/frmDocumentiVendita.h"
#include "ui_frmDocumentiVendita.h"
#include "core/Ambiente.h"
#include "core/Avvisi.h"
#include "core/Impostazioni.h"
#include "documents/ComandoStampa.h"
#include "documents/DocumentoVendita.h"
#include "documents/FileXmlDocumento.h"
#include "printing/FileStampa.h"
#include "printing/clsVelograf.h"

#include <QDir>
#include <QFile>

void frmDocumentiVendita::GeneraFatturaElettronicaStampa(clsVelograf &v)
{
    const auto &t = m_doc->documento().testata;
    OpzioniFileXml o;
    // The print's PDF goes with the file as a zip when the setting asks for it.
    const QString cartellaPdf = Ambiente::cartellaProgramma() + QStringLiteral("/Documenti PDF");
    QDir().mkpath(cartellaPdf);
    const QString codice = GetCodiceDocumentoArchivioOttico(m_doc->tipo().parola,
                                                            t.data,
                                                            ui->txtSerie->text(),
                                                            ui->txtNumeroDoc->text());
    o.zipPdf = cartellaPdf + QLatin1Char('/') + codice + QStringLiteral(".zip");
    o.allegaPdf = LeggiRiferimento(m_db,
                                   QStringLiteral("Export documento vendita FEPA - Allega PDF"),
                                   QStringLiteral("0"))
                  == QLatin1String("1");
    if (o.allegaPdf) {
        const QString pdf = cartellaPdf + QLatin1Char('/') + codice + QStringLiteral(".PDF");
        QFile::remove(pdf);
        (void) v.ConvertDocumentoToPDF(pdf);
    }
    o.anteprima = !noPrompt && v.ApriDocumento();

    avvisi().cursoreAttesa(true);
    const EsitoFileXml e = GeneraFileXml(m_db, *m_doc, o);
    avvisi().cursoreAttesa(false);
    QStringList problemi;
    for (const QString &s : e.segnalazioni)
        problemi << s;
    if (!e.scritto) {
        const QString testo = QStringLiteral("Sono stati riscontrati degli errori bloccanti in fase di generazione del "
                                             "documento elettronico.");
        if (noPrompt) {
            if (RegistroElaborazione)
                RegistroElaborazione(testo + QLatin1Char(' ') + problemi.join(QStringLiteral("; ")));
            return;
        }
        avvisi().beep();
        avvisi().messaggio(testo + QStringLiteral("\n\n") + problemi.mid(0, 12).join(QLatin1Char('\n')),
                           windowTitle(),
                           Avvisi::Icona::Avviso);
        return;
    }
    if (!problemi.isEmpty() && !noPrompt) {
        avvisi().beep();
        avvisi().messaggio(QStringLiteral("Attenzione durante la generazione delle fatture elettroniche sono stati "
                                          "riscontrati una serie di errori, si consiglia di correggerli e di "
                                          "rigenerarle.\n\n")
                               + problemi.mid(0, 12).join(QLatin1Char('\n')),
                           QStringLiteral("Metodo MakeFatturaElettronicaPAPR"),
                           Avvisi::Icona::Avviso);
    }
    if (!e.fileAnteprima.isEmpty())
        (void) FileStampa::apriFile(e.fileAnteprima);
}
