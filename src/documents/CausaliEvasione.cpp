/*
 * Keeps the registry that ties an order or commitment reason to the warehouse reasons its
 * fulfilment uses: codes are normalised, required ones checked, gaps reported and the whole table
 * printed. Keys and reasons pass through the same three-digit mask, so what is typed matches what
 * is stored. The report of gaps is static and takes its own database, so a fulfilment can ask for
 * it without opening the registry. Its lines are then handed to the message builder, which adds
 * the caller's closing sentence.
 */
#include "documents/CausaliEvasione.h"

#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"
#include "core/ricerche/RicercaChiave.h"
#include "core/ricerche/RicercheAzienda.h"
#include "core/ricerche/RicercheCausaliIva.h"
#include "printing/StampaArchivio.h"

CausaliEvasione::CausaliEvasione(DatabaseAzienda &db)
    : AnagraficaBase(db, QStringLiteral("Causali evasione"), QStringLiteral("Causale ord/imp"))
{}

// The list is built once and returned by reference, so callers may keep the reference. Its order
// is also the meaning of the index verificaObbligatori returns, provided the caller passes the
// reasons in this order.
const QStringList &CausaliEvasione::colonneCausali()
{
    static const QStringList c = {QStringLiteral("Causale evasione"),
                                  QStringLiteral("Causale carico"),
                                  QStringLiteral("Causale bolla"),
                                  QStringLiteral("Causale fattura")};
    return c;
}

QString CausaliEvasione::formattaCausale(const QString &testo)
{
    return FormattaCodiceTesto(testo.trimmed(), QStringLiteral("000"));
}

// " 7 " becomes "007", while "0" and "000" both give an empty key. Text that is no number passes
// the zero test and is formatted all the same; chiaveAccettabile is what refuses it.
QString CausaliEvasione::formattaChiave(const QString &testo)
{
    const QString t = testo.trimmed();
    const auto n = TestoInNumero(t);
    if (t.isEmpty() || (n && *n == 0))
        return {};
    return formattaCausale(t);
}

// The number must exist as well as differ from 0: reading the optional without the first test
// would be undefined for text such as "abc".
bool CausaliEvasione::chiaveAccettabile(const QString &chiave)
{
    const auto n = TestoInNumero(chiave);
    return n && *n != 0;
}

QString CausaliEvasione::descrizioneCausale(const QString &codice)
{
    // A blank code is answered here, without a query.
    return codice.trimmed().isEmpty() ? QString() : GetDescrizioneCausale(db(), codice);
}

// Stops at the first blank, so the user gets one message at a time and the caller can put the
// focus on the field of the returned index. Codes of spaces alone count as blank.
int CausaliEvasione::verificaObbligatori(const QStringList &causali, const QString &titolo)
{
    for (int i = 0; i < causali.size(); ++i) {
        if (!causali.at(i).trimmed().isEmpty())
            continue;
        avvisi().beep();
        mostraAvviso(QStringLiteral("Campo obbligatorio."), titolo);
        return i;
    }
    return -1;
}

QStringList CausaliEvasione::impostazioniMancanti(DatabaseAzienda &db, const QStringList &causali, const QString &modo)
{
    QStringList mancanti;
    QStringList viste;
    for (const QString &c : causali) {
        const QString causale = c.trimmed();
        // Many rows usually share a reason: each distinct trimmed code is looked up and reported
        // once, in order of first appearance, and rows without a reason are passed over.
        if (causale.isEmpty() || viste.contains(causale))
            continue;
        viste << causale;
        QStringList cosa;
        Query q(db);
        // False both when the registry has no row for the reason and when the query fails; either
        // way the lambda below reads each column as blank, so the reason is reported rather than
        // passed as complete.
        const bool letta = q.esegui(QStringLiteral(
                                        "SELECT \"Causale evasione\", \"Causale bolla\", \"Causale fattura\" "
                                        "FROM \"Causali evasione\" WHERE \"Causale ord/imp\" = ?"),
                                    {causale})
                           && q.next();
        // The column index follows the SELECT above: 0 fulfilment, 1 DDT, 2 invoice. The warehouse
        // lookup runs only for a filled code, and `q` must stay on its row until the last call.
        const auto manca = [&](int colonna) {
            const QString v = letta ? q.valore(colonna).toString().trimmed() : QString();
            return v.isEmpty() || !RicercaChiave::esiste(db, QStringLiteral("Causali di Magazzino"), {v});
        };
        if (manca(0))
            cosa << QStringLiteral("la causale di evasione (una causale che diminuisce \"Qta Impegnato\" o \"Qta "
                                   "Ordinato\")");
        // With "DDT IMPEGNO", a valid fulfilment reason and a blank DDT one, reason 005 gives the
        // line: - "Causali evasione", causale 005: indicare la causale bolla. A blank invoice
        // reason is not mentioned in that mode.
        if (modo == QLatin1String("DDT IMPEGNO") && manca(1))
            cosa << QStringLiteral("la causale bolla");
        if (modo == QLatin1String("FATTURA IMPEGNO") && manca(2))
            cosa << QStringLiteral("la causale fattura");
        if (!cosa.isEmpty())
            mancanti << QStringLiteral("- \"Causali evasione\", causale %1: indicare %2.")
                            .arg(causale, cosa.join(QStringLiteral(" e ")));
    }
    return mancanti;
}

QString CausaliEvasione::testoMancanti(const QStringList &mancanti, const QString &conclusione)
{
    return QStringLiteral("Mancano delle impostazioni per evadere gli impegni e gli ordini:\n") + mancanti.join(u'\n')
           + QStringLiteral("\n\n") + conclusione;
}

// The CASE takes its first match, so a reason with '+' on both quantities prints as a commitment
// one, and one with neither has a Null type. Quoted column names must match exactly, including the
// two spaces in "Qta  Ordinato".
QString CausaliEvasione::sqlStampa()
{
    // Five joins on the warehouse reasons: a reason missing there still prints, undescribed.
    return QStringLiteral("SELECT e.\"Causale ord/imp\", k.\"Descrizione Causale\" AS \"DesCauOrdImp\", "
                          "CASE WHEN k.\"Qta Impegnato\" = '+' THEN 'Caus. per imp.' "
                          "WHEN k.\"Qta  Ordinato\" = '+' THEN 'Caus. per ord.' END AS \"Tipo\", "
                          "e.\"Causale evasione\", v.\"Descrizione Causale\" AS \"DesCauEvasione\", "
                          "e.\"Causale carico\", c.\"Descrizione Causale\" AS \"DesCauCar\", "
                          "e.\"Causale bolla\", b.\"Descrizione Causale\" AS \"DesCauBolla\", "
                          "e.\"Causale fattura\", f.\"Descrizione Causale\" AS \"DesCauFattura\" "
                          "FROM \"Causali evasione\" e "
                          "LEFT JOIN \"Causali di Magazzino\" k ON k.\"Codice Causale\" = e.\"Causale ord/imp\" "
                          "LEFT JOIN \"Causali di Magazzino\" v ON v.\"Codice Causale\" = e.\"Causale evasione\" "
                          "LEFT JOIN \"Causali di Magazzino\" c ON c.\"Codice Causale\" = e.\"Causale carico\" "
                          "LEFT JOIN \"Causali di Magazzino\" b ON b.\"Codice Causale\" = e.\"Causale bolla\" "
                          "LEFT JOIN \"Causali di Magazzino\" f ON f.\"Codice Causale\" = e.\"Causale fattura\" "
                          "ORDER BY e.\"Causale ord/imp\"");
}

bool CausaliEvasione::stampa(QObject *finestra)
{
    const QString elaborato = QStringLiteral("Elaborato presso: ") + GetRagioneSocialeAzienda(db()).trimmed()
                              + QStringLiteral(" P.IVA: ") + GetPartitaIvaAzienda(db());
    return StampaArchivio::stampa(db(),
                                  TitoloStampa,
                                  QStringLiteral("Stampa causali evasione.xml"),
                                  {sqlStampa(), {}},
                                  {{QStringLiteral("@elaboratopresso"), elaborato}},
                                  finestra);
}
