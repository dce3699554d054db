/*
 * Searches customer commitments and prepares them for the requirements list. Ricerca runs two
 * statements over the same selection, one for the commitments and one for the counts of their
 * rows, and joins them in memory by number and series to set each state. CaricaRigheImpegno then
 * reads the rows of one commitment, and DescrizioneCommessa builds a text from the chosen ones,
 * using the fixed-width line of ImpegnoFabbisogno for the customer reference.
 */
#include "production/FabbisognoDaImpegni.h"

#include "core/Formattazione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"
#include "rules/SerieDocumenti.h"

#include <QHash>

namespace {

QString destra(const QString &testo, int larghezza)
{
    QString t = TrimSpazi(testo);
    return AllineaTestoDestra(t, larghezza);
}

QString sinistra(const QString &testo, int larghezza)
{
    QString t = TrimSpazi(testo);
    return AllineaTestoSinistra(t, larghezza);
}

QString dataLista(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString testoStato(const QString &stato)
{
    if (stato == QLatin1String("I"))
        return QStringLiteral("Inevaso");
    if (stato == QLatin1String("P"))
        return QStringLiteral("Parz.Ev.");
    // Whatever is neither "I" nor "P" shows as fulfilled, an empty state included, so the state
    // has to be set before the line is built.
    return QStringLiteral("Evaso");
}

// The rows' counts of one number and stored series, summed for the state.
struct ConteggiRighe
{
    QVariant serie;
    qint64 aperte = 0;
    qint64 evase = 0;
};

} // namespace

QString ImpegnoFabbisogno::riga() const
{
    // The widths 6, 20, 6, 6, 10, 9 and 10 plus a blank after each of the seven columns give the
    // 74 characters. riferimento cuts this line by position, so a change to the first two columns
    // changes the job description as well.
    const QChar b = QLatin1Char(' ');
    return destra(codiceCliente, 6) + b + sinistra(ragioneSociale, 20) + b + destra(QString::number(numero), 6) + b
           + destra(serie, 6) + b + sinistra(dataLista(data), 10) + b + sinistra(testoStato(stato), 9) + b
           + sinistra(dataLista(dataEvasione), 10) + b;
}

QString ImpegnoFabbisogno::riferimento() const
{
    // Twenty characters hold the 6 of the code, one blank and the first 13 of the name.
    return TrimSpazi(riga().left(20));
}

FabbisognoDaImpegni::FabbisognoDaImpegni(DatabaseAzienda &db)
    : m_db(db)
{}

std::optional<QList<ImpegnoFabbisogno>> FabbisognoDaImpegni::Ricerca(const SelezioneImpegni &s, bool tutti)
{
    QStringList c;
    QVariantList v;
    CondizioniSelezioneImpegni(s, QStringLiteral("t"), c, v);
    // The same condition text and values serve both statements below, so each of them must name
    // the commitments table "t" wherever the condition is placed.
    const QString dove = c.join(QStringLiteral(" AND "));
    Query q(m_db);
    if (!q.esegui(QStringLiteral("SELECT t.\"Codice Cliente\", t.\"Ragione Sociale\", t.\"Numero\", t.\"Serie\", "
                                 "t.\"data\", t.\"Data DDT\" FROM \"Impegni da Clienti\" t WHERE %1 ORDER BY "
                                 "t.\"Numero\", t.\"Serie\"")
                      .arg(dove),
                  v))
        return std::nullopt;
    QList<ImpegnoFabbisogno> trovati;
    while (q.next()) {
        ImpegnoFabbisogno i;
        i.codiceCliente = q.valore(0).toString();
        i.ragioneSociale = q.valore(1).toString();
        i.numero = q.valore(2).toLongLong();
        i.serie = q.valore(3).toString().trimmed();
        i.data = q.valore(4).toDateTime().date();
        i.dataEvasione = q.valore(5).toDateTime().date();
        trovati << i;
    }
    // Without commitments there are no states to work out, and the empty list stays distinct from
    // the nullopt of a failed read.
    if (trovati.isEmpty())
        return trovati;

    // The fulfilment states of every listed commitment in one statement, by the rules of the
    // single-commitment check: no open row is fulfilled, a row partly shipped makes it partial.
    Query r(m_db);
    // The subquery narrows by number only, so rows of the same number in another series can come
    // back too; the series is compared in the loop further down.
    if (!r.esegui(QStringLiteral("SELECT m.\"Numero\", m.\"Serie\", SUM(CASE WHEN COALESCE(m.\"Quantità\", 0) - "
                                 "COALESCE(m.\"Quantità Evasa\", 0) > 0 AND COALESCE(m.\"Stato rigo ordine\", '') <> "
                                 "'S' THEN 1 ELSE 0 END), SUM(CASE WHEN COALESCE(m.\"Quantità Evasa\", 0) > 0 THEN 1 "
                                 "ELSE 0 END) FROM \"Movimenti Magazzino\" m WHERE m.\"Tipo documento\" = 'I' AND "
                                 "m.\"Numero\" IN (SELECT t.\"Numero\" FROM \"Impegni da Clienti\" t WHERE %1) "
                                 "GROUP BY m.\"Numero\", m.\"Serie\"")
                      .arg(dove),
                  v))
        return std::nullopt;
    // Keyed by number alone because one number can have several series. Entries with equal keys
    // are adjacent in a QMultiHash, which lets the loop below stop at the first different key.
    QMultiHash<qint64, ConteggiRighe> conteggi;
    while (r.next())
        conteggi.insert(r.valore(0).toLongLong(), {r.valore(1), r.valore(2).toLongLong(), r.valore(3).toLongLong()});
    QList<ImpegnoFabbisogno> lista;
    for (auto &i : trovati) {
        qint64 aperte = 0, evase = 0;
        for (auto it = conteggi.constFind(i.numero); it != conteggi.cend() && it.key() == i.numero; ++it)
            if (SerieCorrisponde(it->serie, i.serie)) {
                // Added up rather than assigned, since more than one stored series may match the
                // commitment's.
                aperte += it->aperte;
                evase += it->evase;
            }
        // With one row of 10 shipped 4 and another of 5 shipped 0, two rows are open and one has
        // shipments, giving "P"; with nothing shipped it is "I". A commitment without counted rows
        // has no open row and becomes "E", so it is listed only with `tutti`.
        i.stato = aperte == 0 ? QStringLiteral("E") : evase > 0 ? QStringLiteral("P") : QStringLiteral("I");
        if (tutti || i.stato != QLatin1String("E"))
            lista << i;
    }
    return lista;
}

std::optional<QList<RigaDaImpegno>> FabbisognoDaImpegni::CaricaRigheImpegno(qint64 numero, const QString &serie)
{
    // The normalised series both shapes the condition and is bound as its value, after the number;
    // the two uses must stay the same.
    const QString s = ValoreSerie(serie);
    Query q(m_db);
    if (!q.esegui(QStringLiteral("SELECT \"Codice Articolo\", \"Quantità\" FROM \"Movimenti Magazzino\" WHERE "
                                 "\"Numero\" = ? AND %1 AND \"Tipo documento\" = 'I' ORDER BY \"Numero\", \"Serie\", "
                                 "\"Numero Riga\"")
                      .arg(CondizioneSerie(QStringLiteral("\"Serie\""), s)),
                  {numero, s}))
        return std::nullopt;
    QList<RigaDaImpegno> righe;
    while (q.next()) {
        const QString codice = q.valore(0).toString();
        if (codice == QLatin1String("-D") || codice == QLatin1String("-M"))
            continue;
        righe << RigaDaImpegno{codice, q.valore(1).toDouble()};
    }
    return righe;
}

QString FabbisognoDaImpegni::DescrizioneCommessa(const QList<ImpegnoFabbisogno> &scelti)
{
    QStringList parti;
    for (const auto &i : scelti) {
        // The slash appears only with a series: "7/B", but plain "5".
        const QString serie = i.serie.trimmed();
        parti << QStringLiteral("Impegno n. ") + QString::number(i.numero)
                     + (serie.isEmpty() ? QString() : QStringLiteral("/") + serie) + QStringLiteral(" del ")
                     + dataLista(i.data) + QStringLiteral(" rif.") + i.riferimento();
    }
    return parti.join(QLatin1Char(','));
}
