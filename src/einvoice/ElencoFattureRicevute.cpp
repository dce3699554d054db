/*
 * Lists the files of a folder, one row per file in name order, and fills the invoice columns of
 * those that LeggiFatturaRicevuta can read.
 */
#include "einvoice/ElencoFattureRicevute.h"

#include <QDir>
#include <QFileInfo>

QList<VoceFatturaRicevuta> CaricaFattureCartella(const QString &cartella,
                                                 const OpzioniLetturaFattura &opzioni,
                                                 QStringList &messaggi)
{
    QList<VoceFatturaRicevuta> voci;
    const QDir dir(cartella);
    // The empty path is tested apart because QDir takes it as the current directory, which exists
    // and would be listed.
    if (cartella.trimmed().isEmpty() || !dir.exists())
        return voci;
    OpzioniLetturaFattura opz = opzioni;
    // Set on a copy, so the caller's options keep their value; no column of the row needs the
    // attachments.
    opz.allegati = false;
    for (const QFileInfo &fi : dir.entryInfoList(QDir::Files, QDir::Name)) {
        VoceFatturaRicevuta v;
        v.nome = fi.fileName();
        v.percorso = fi.absoluteFilePath();
        v.modifica = fi.lastModified();
        const QString est = fi.suffix().toLower();
        if (est == QLatin1String("xml") || est == QLatin1String("p7m")) {
            FatturaRicevuta f;
            const EsitoLetturaFattura e = LeggiFatturaRicevuta(v.percorso, f, opz);
            if (e.ok()) {
                // first() needs a non-empty list: a successful read is taken to bring at least one
                // body.
                const CorpoFatturaRicevuta &c = f.corpi.first();
                v.letta = true;
                v.numero = c.numero;
                v.data = DataFatturaRicevuta(c.data);
                v.cedente = f.cedente.nomeElenco();
                v.cessionario = f.cessionario.nomeElenco();
                v.importo = c.importoTotaleDocumento;
            } else if (e.errore == ErroreLetturaFattura::EstrazioneFallita
                       || e.errore == ErroreLetturaFattura::Doctype) {
                // Other errors add no message; the row keeps letta false and is still listed.
                messaggi << e.messaggio;
            }
        }
        voci << v;
    }
    return voci;
}
