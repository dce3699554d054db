/*
 * Handles an item's additional codes as one list: righe() loads it and remembers the row numbers
 * and stamps, and salvaLista() replaces it whole, handing what was remembered to the stamped
 * writer for comparison. The remembered marks count only for the item named in m_articoloLetto, so
 * the two members change together. The other methods are lookups and code helpers that leave this
 * state alone.
 */
#include "items/CodiciAggiuntivi.h"

#include "core/Avvisi.h"
#include "core/ControlliCodici.h"
#include "core/RecordCondivisi.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"
#include "core/ricerche/CodiciAggiuntivi.h"

#include <QDebug>

CodiciAggiuntivi::CodiciAggiuntivi(DatabaseAzienda &db)
    : AnagraficaBase(db, QStringLiteral("Codici Aggiuntivi"), QStringLiteral("Codice Articolo"))
{}

QStringList CodiciAggiuntivi::tipi()
{
    // The order is part of the stored data: the type saved is the position plus 1. conCheckDigit()
    // relies on 4 and 5 being the EAN types and ragioneSociale() on 2 being the supplier, so a new
    // type belongs at the end.
    return {QStringLiteral("01-Altro"),
            QStringLiteral("02-Fornitore"),
            QStringLiteral("03-Cliente"),
            QStringLiteral("04-EAN-8"),
            QStringLiteral("05-EAN-13"),
            QStringLiteral("06-ISBN"),
            QStringLiteral("07-CODE 39"),
            QStringLiteral("08-CODABAR"),
            QStringLiteral("09-2/5 INTERLEAVED")};
}

QStringList CodiciAggiuntivi::indicatori()
{
    // Here the stored value is the position itself, from 0, unlike the types.
    return {QStringLiteral("0 Nessuno"), QStringLiteral("1 Prezzo"), QStringLiteral("2 Peso")};
}

bool CodiciAggiuntivi::riservato(const QString &codice)
{
    const QString c = codice.trimmed().toUpper();
    // Case and outer blanks do not count: " -d" is reserved just as "-D" is.
    return c == QLatin1String("-D") || c == QLatin1String("-M") || c == QLatin1String("-F");
}

QString CodiciAggiuntivi::conCheckDigit(const QString &codice, int tipo)
{
    const QString c = codice.trimmed();
    // A last digit already typed is replaced, not verified: both "1234567" and "12345678" give
    // "12345670".
    if (tipo == 4 && (c.size() == 7 || c.size() == 8))
        return c.left(7) + QString::number(CalcolaCheckDigitEAN8(c.left(7)));
    if (tipo == 5 && (c.size() == 12 || c.size() == 13))
        return c.left(12) + QString::number(CalcolaCheckDigitEAN13(c.left(12)));
    // Types other than 4 and 5 end here too, so an empty result means that no check digit applies,
    // not that the code is blank.
    return {};
}

bool CodiciAggiuntivi::IsDuplicatoCodiceAgg(const QString &codice, int tipo, const QString &cliFor)
{
    return EsisteCodiceAggiuntivo(db(), codice.trimmed(), QString::number(tipo), cliFor.trimmed());
}

QList<CodiciAggiuntivi::Riga> CodiciAggiuntivi::righe(const QString &articolo)
{
    QList<Riga> l;
    const QString k = articolo.trimmed();
    // Cleared before the query: if it fails, the marks of the list read earlier no longer pass for
    // this item's.
    m_articoloLetto.clear();
    Query q(db());
    // Every row of the item, whatever gaps its numbering has, with the stamps the save compares.
    if (!q.esegui(QStringLiteral("SELECT \"Tipo Codice\", \"Codice CliFor\", \"Codice Aggiuntivo\", \"Quantità\", "
                                 "\"Codice selezione\", \"Ind Prezzo Peso\", \"Numero rigo\", \"hWnd\", \"ClientName\" "
                                 "FROM \"Codici Aggiuntivi\" WHERE \"Codice Articolo\" = ? ORDER BY \"Numero rigo\""),
                  {k}))
        return l;
    MarcheRighe lette;
    while (q.next()) {
        l.append({int(q.valore(0).toLongLong()),
                  q.valore(1).toString(),
                  q.valore(2).toString(),
                  q.valore(3).toDouble(),
                  q.valore(4).toString(),
                  int(q.valore(5).toLongLong())});
        // A row without a stamp is remembered with window 0.
        const QVariant h = q.valore(7);
        lette.righe << MarcheRighe::Riga{q.valore(6).toString(),
                                         h.isNull() ? 0 : h.toLongLong(),
                                         q.valore(8).toString()};
    }
    // Set for an item without rows as well: a list read and found empty is not the same as a list
    // never read, for which salvaLista() starts from a blank MarcheRighe.
    lette.nota = true;
    lette.ordina();
    m_lette = lette;
    m_articoloLetto = k;
    return l;
}

AnagraficaBase::Esito CodiciAggiuntivi::salvaLista(const QString &articolo,
                                                   const QList<Riga> &righe,
                                                   qint32 tokenFinestra,
                                                   QStringList *scartati)
{
    using Campo = ScritturaMarcata::Campo;
    const QString k = articolo.trimmed();
    // The row number is a placeholder that prepara() fills in through riga[0], so it must stay the
    // first field.
    QList<QList<Campo>> nuove;
    for (const Riga &r : righe)
        nuove << QList<Campo>{{QStringLiteral("Numero rigo"), 0},
                              {QStringLiteral("Tipo Codice"), r.tipo},
                              {QStringLiteral("Codice Aggiuntivo"), r.codice.trimmed()},
                              {QStringLiteral("Codice CliFor"), r.cliFor.trimmed()},
                              {QStringLiteral("Quantità"), r.quantita},
                              {QStringLiteral("Codice selezione"), r.selezione.trimmed()},
                              {QStringLiteral("Ind Prezzo Peso"), r.indicatore}};
    QStringList saltati;
    // The number comes from the rows written so far, not from the place in the given list, so a
    // dropped row leaves no gap: of three rows with the second a duplicate, the others get 0 and
    // 1.
    const auto prepara = [&](QList<Campo> &riga, int indice, int scritte) {
        // Starting from the first row empties the list of dropped codes, so going through the rows
        // again would not report a code twice.
        if (indice == 0)
            saltati.clear();
        const Riga &r = righe.at(indice);
        // Checked against what the table holds now: the item's former rows are gone, the rows
        // of this list already written count.
        if (IsDuplicatoCodiceAgg(r.codice, r.tipo, r.cliFor)) {
            saltati << r.codice.trimmed();
            return false;
        }
        riga[0].valore = scritte;
        return true;
    };
    // A list never read: its rows are checked by their stamps alone.
    if (m_articoloLetto.compare(k, Qt::CaseInsensitive) != 0) {
        // Marks of another item would be compared with the wrong rows. The test above ignores
        // case, so a list read as "abc" is still recognised when saved as "ABC".
        m_lette = {};
        m_articoloLetto = k;
    }
    ScritturaMarcata scrittura(db(), tokenFinestra);
    // The marks are passed by pointer so that after a save they describe the rows just written,
    // and the next save from this window compares with those.
    scrittura.righe(tabella(), {colonnaChiave()}, {k}, {QStringLiteral("Numero rigo")}, nuove, &m_lette)
        .preparaRiga(prepara);
    switch (scrittura.salva()) {
    case ScritturaMarcata::Esito::Rinunciato:
        return Esito::Rinunciato;
    case ScritturaMarcata::Esito::Errore:
        qWarning() << "additional codes:" << db().ultimoErrore().descrizione;
        erroreNonGestito(db().ultimoErrore(), titoloErrori);
        return Esito::Errore;
    case ScritturaMarcata::Esito::Salvato:
        break;
    }
    // Reported only once the save has gone through. On a refusal or an error the caller's scartati
    // is not touched.
    for (const QString &c : saltati)
        mostraAvviso(QStringLiteral("Record eliminato: Codice %1 già esistente.").arg(c), titoloErrori);
    if (scartati)
        *scartati = saltati;
    return Esito::Salvato;
}

std::optional<std::pair<QString, QString>> CodiciAggiuntivi::descrizioniArticolo(const QString &articolo)
{
    Query q(db());
    if (!q.esegui(QStringLiteral("SELECT \"Descrizione Articolo\", \"Descrizione Articolo 2\" FROM \"Anagrafica "
                                 "Articoli\" WHERE \"Codice Articolo\" = ?"),
                  {articolo.trimmed()})
        || !q.next())
        return std::nullopt;
    return std::pair{q.valore(0).toString(), q.valore(1).toString()};
}

std::optional<QString> CodiciAggiuntivi::ragioneSociale(const QString &cliFor, int tipo)
{
    Query q(db());
    // Suppliers and customers are both looked up by "Codice Cliente", so only the table name
    // changes. Any type other than 2 reads the customers.
    const QString tabella = tipo == 2 ? QStringLiteral("Anagrafica Fornitori") : QStringLiteral("Anagrafica Clienti");
    if (!q.esegui(QStringLiteral("SELECT \"Ragione Sociale\" FROM \"%1\" WHERE \"Codice Cliente\" = ?").arg(tabella),
                  {cliFor.trimmed()})
        || !q.next())
        return std::nullopt;
    return q.valore(0).toString().trimmed();
}
