/*
 * Finds the commitments that can still be fulfilled, formats them as fixed-width lines and reads
 * back from a line the number, series and date that identify it. With number and series the header
 * values of a commitment are fetched as a list, which is kept and compared with that of another
 * commitment. The line's widths and the order of the compared columns are each relied on by
 * position in two places, so both sides must change together.
 */
#include "documents/SelezioneEvasioneImpegni.h"

#include "core/Formattazione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"
#include "documents/DocumentiDaImpegni.h"
#include "documents/NumerazioneDocumenti.h"
#include "documents/TipiDocumento.h"
#include "rules/NumerazioneMovimenti.h"
#include "rules/SerieDocumenti.h"

#include <QSqlRecord>

namespace selezione_impegni {

// Cuts before it pads, so the result is exactly n characters: "42" in 6 gets four leading spaces,
// and a longer text keeps its first 6 characters. The offsets in daRigaLista depend on this.
QString destra(const QString &t, int n)
{
    return t.left(n).rightJustified(n, QLatin1Char(' '));
}

QString sinistra(const QString &t, int n)
{
    return t.left(n).leftJustified(n, QLatin1Char(' '));
}

// A valid date takes ten characters, the width of its column; an invalid one gives an empty text
// that the caller pads to blanks, so the columns after it do not move.
QString testoData(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// The 22 columns in the order they are kept and compared: 15 texts, the rate, three
// percentages, two amounts and the VAT flag.
const QStringList &colonneConfronto()
{
    // DatiTestataImpegno reads these by index: 0 to 14 as texts, 15 the rate, 16 to 18 the
    // percentages, 19 and 20 the amounts, 21 the flag. A column added or moved here means changing
    // its loops too.
    static const QStringList c = {QStringLiteral("Codice Cliente"),
                                  QStringLiteral("Ragione Sociale"),
                                  QStringLiteral("Codice recap"),
                                  QStringLiteral("Indirizzo recap"),
                                  QStringLiteral("Partita Iva"),
                                  QStringLiteral("Codice Pagamento"),
                                  QStringLiteral("Descrizione Pagamento"),
                                  QStringLiteral("Codice banca"),
                                  QStringLiteral("Descrizione Banca"),
                                  QStringLiteral("Codice Agenzia"),
                                  QStringLiteral("Descrizione Agenzia"),
                                  QStringLiteral("Cod agente"),
                                  QStringLiteral("Cod SubAgente"),
                                  QStringLiteral("Numero Listino"),
                                  QStringLiteral("Codice Valuta"),
                                  QStringLiteral("Cambio"),
                                  QStringLiteral("Sconto Pagamento %"),
                                  QStringLiteral("Sconto (cliente)%"),
                                  QStringLiteral("Sconto2 (cliente)%"),
                                  QStringLiteral("Spese di incasso"),
                                  QStringLiteral("Bolli"),
                                  QStringLiteral("Scorporo iva")};
    return c;
}

} // namespace selezione_impegni

using namespace selezione_impegni;

// The columns start at 0 code, 7 name, 28 number, 35 series, 42 date, 53 fulfilment, 63 expected
// date and 74 confirmation, with one space between them. State labels longer than nine characters
// are cut to fit.
QString ImpegnoEvadibile::rigaLista() const
{
    // Everything but "P" reads as not fulfilled. That holds for the rows of CercaImpegniEvadibili,
    // which has already dropped those in state "E".
    const QString evasione = statoEvasione == QLatin1String("P") ? QStringLiteral("Parz.Ev.")
                                                                 : QStringLiteral("Inevaso");
    const QString conferma = statoConferma == QLatin1String("C")   ? QStringLiteral("Confermato")
                             : statoConferma == QLatin1String("P") ? QStringLiteral("Parz. conf.")
                                                                   : QStringLiteral("Non conf.");
    return destra(codice, 6) + QLatin1Char(' ') + sinistra(ragioneSociale, 20) + QLatin1Char(' ')
           + destra(QString::number(numero), 6) + QLatin1Char(' ') + destra(serie, 6) + QLatin1Char(' ')
           + sinistra(testoData(data), 10) + QLatin1Char(' ') + sinistra(evasione, 9) + QLatin1Char(' ')
           + sinistra(testoData(dataEvasione), 10) + QLatin1Char(' ') + sinistra(conferma, 9);
}

QStringList ImpegnoEvadibile::daRigaLista(const QString &riga)
{
    // The offsets are those of rigaLista: the code takes 6 characters, the name 20 and each a
    // space, so the number starts at 28. Trimming removes the padding, and numbers of up to six
    // digits come back whole.
    return {riga.mid(28, 6).trimmed(), riga.mid(35, 6).trimmed(), riga.mid(42, 10).trimmed()};
}

// Works in two passes, first reading the rows and then asking for their states. No match gives an
// empty list, which the caller can tell from the nullopt of an error.
std::optional<QList<ImpegnoEvadibile>> CercaImpegniEvadibili(DatabaseAzienda &db,
                                                             RicercaImpegni ricerca,
                                                             const QString &testo)
{
    // The customer search keeps to customers; the counterpart number reaches any commitment.
    const QString condizione = ricerca == RicercaImpegni::PerCliente
                                   ? QStringLiteral("\"Tipo cli/for\" = 'C' AND \"Codice Cliente\" = ?")
                                   : QStringLiteral("\"Numero doc controp\" = ?");
    QList<ImpegnoEvadibile> trovati;
    {
        // The block ends this query before the state lookups below use the same database.
        Query q(db);
        // Only one of the two fixed conditions is put into the text; what the user searches for is
        // bound as a value.
        if (!q.esegui(QStringLiteral("SELECT \"Codice Cliente\", \"Ragione Sociale\", \"Numero\", \"Serie\", \"Data\", "
                                     "\"Data DDT\" FROM \"Impegni da Clienti\" WHERE %1 ORDER BY \"Numero\"")
                          .arg(condizione),
                      {testo}))
            return std::nullopt;
        while (q.next()) {
            ImpegnoEvadibile i;
            i.codice = q.testo(QStringLiteral("Codice Cliente"));
            i.ragioneSociale = q.testo(QStringLiteral("Ragione Sociale"));
            i.numero = q.intero(QStringLiteral("Numero"));
            i.serie = q.testo(QStringLiteral("Serie")).trimmed();
            i.data = q.valore(QStringLiteral("Data")).toDate();
            i.dataEvasione = q.valore(QStringLiteral("Data DDT")).toDate();
            trovati << i;
        }
    }
    QList<ImpegnoEvadibile> evadibili;
    for (ImpegnoEvadibile &i : trovati) {
        // The state is not a column of the query but is worked out for each commitment. Fulfilled
        // ones are skipped before the confirmation lookup, which they do not need.
        i.statoEvasione = GetStatoEvasioneDocumento(db, i.numero, i.serie, QStringLiteral("I"));
        if (i.statoEvasione == QLatin1String("E"))
            continue;
        i.statoConferma = GetStatoConfermaDocumento(db, i.numero, i.serie, QStringLiteral("I"));
        evadibili << i;
    }
    return evadibili;
}

// Brings each value to one fixed type and form, so that two lists can be compared element by
// element.
std::optional<QVariantList> DatiTestataImpegno(DatabaseAzienda &db, qint64 numero, const QString &serie)
{
    const QString s = ValoreSerie(serie);
    Query q(db);
    QStringList colonne;
    for (const QString &c : colonneConfronto())
        colonne << QLatin1Char('"') + c + QLatin1Char('"');
    // Both texts go in with a single arg call, which replaces them in one pass, so the percent
    // signs in the column names are not taken for placeholders.
    if (!q.esegui(QStringLiteral("SELECT %1 FROM \"Impegni da Clienti\" WHERE \"Numero\" = ? AND %2")
                      .arg(colonne.join(QStringLiteral(", ")), CondizioneSerie(QStringLiteral("\"Serie\""), s)),
                  {double(numero), s})
        || !q.next())
        return std::nullopt;
    QVariantList v;
    for (int i = 0; i < 15; ++i)
        v << q.testo(colonneConfronto().at(i));
    // A rate left null is read as 1, so it matches a commitment where 1 was entered.
    v << (q.nullo(QStringLiteral("Cambio")) ? 1.0 : q.numero(QStringLiteral("Cambio")));
    for (int i = 16; i < 19; ++i)
        v << q.numero(colonneConfronto().at(i));
    // Passing through Valuta brings the amounts to its precision, so differences finer than that
    // do not make two commitments unequal.
    for (int i = 19; i < 21; ++i)
        v << Valuta::daDouble(q.numero(colonneConfronto().at(i))).toDouble();
    // Any value other than zero becomes true, so -1 and 1 compare as the same flag.
    v << (q.numero(QStringLiteral("Scorporo iva")) != 0);
    return v;
}

bool ConfrontaDatiImpegno(DatabaseAzienda &db, const QVariantList &tenuti, qint64 numero, const QString &serie)
{
    const auto v = DatiTestataImpegno(db, numero, serie);
    // The comparison goes by position, so the kept list must be one that DatiTestataImpegno
    // returned.
    return !v || *v == tenuti;
}

// Falls back to 1 both when the document type is not found and when no number can be proposed, so
// the caller always has a number to show.
qint64 NumeroDocumentoDaGenerare(DatabaseAzienda &db, const QString &docGe, const QString &serie)
{
    const TipoDocumento *t = TrovaTipoDocumento(docGe == ModoDdtImpegno ? QStringLiteral("DDT")
                                                                        : QStringLiteral("FATTURA"));
    if (!t)
        return 1;
    return ProponiNumeroDocumento(db, *t, serie).value_or(1);
}

// Option 0 has no test of its own: it and any unexpected value give the internal references.
QString ModoRiferimentiPiano(int opzione)
{
    if (opzione == 1)
        return QStringLiteral("RIFERIMENTI CONTROPARTE");
    if (opzione == 2)
        return QStringLiteral("ENTRAMBI RIFERIMENTI");
    return QStringLiteral("RIFERIMENTI INTERNI");
}
