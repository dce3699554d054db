/*
 * Plans which DDT go into which deferred invoice and under what numbers, as rows of text fields.
 * The planning function reads the DDT in a number range, filters them with ammesso, groups them by
 * equal header data and gives each group a free number. The plan rows can then be loaded with
 * their DDT headers for the user's selection, and the chosen ones renumbered into a new plan of
 * the same layout. Planning and renumbering write no documents here; the only direct update is the
 * one that resets the "Emessa fattura" flag.
 */
#include "documents/FatturazioneDifferita.h"

#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/db/Query.h"
#include "documents/NumerazioneDocumenti.h"
#include "documents/TipiDocumento.h"
#include "rules/SerieDocumenti.h"

#include <array>

namespace fatturazione_differita {

// The result of the lookup is dereferenced at once, so this type name must exist among the
// document types.
const TipoDocumento &tipoFattura()
{
    return *TrovaTipoDocumento(QStringLiteral("FATTURA DIFFERITA"));
}

QString testoData(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// The texts of the header that decide whether two DDT share an invoice, compared exactly.
const std::array<const char *, 15> ColonneTestoGruppo{"Codice Cliente",
                                                      "Ragione Sociale",
                                                      "Codice recap",
                                                      "Indirizzo recap",
                                                      "Partita Iva",
                                                      "Codice Pagamento",
                                                      "Descrizione Pagamento",
                                                      "Codice banca",
                                                      "Descrizione Banca",
                                                      "Codice Agenzia",
                                                      "Descrizione Agenzia",
                                                      "Cod agente",
                                                      "Cod SubAgente",
                                                      "Numero Listino",
                                                      "Codice Valuta"};
// These amounts are compared exactly too, with no tolerance. Both lists feed the SELECT as well as
// the comparison, so a column added here is also read.
const std::array<const char *, 5> ColonneNumeroGruppo{"Cambio",
                                                      "Sconto Pagamento %",
                                                      "Sconto (cliente)%",
                                                      "Sconto2 (cliente)%",
                                                      "Spese di incasso"};

// Values are held by position in the order of the two lists above. The defaulted comparison needs
// texts, numbers and the VAT flag all equal, so a single different discount splits two DDT into
// separate invoices.
struct TestataGruppo
{
    QStringList testi;
    QList<double> numeri;
    bool scorporo = false;
    bool operator==(const TestataGruppo &) const = default;
};

struct DDTLetto
{
    qint64 numero = 0;
    QString serie;
    QDate data;
    int riepilogativa = 0;
    TestataGruppo testata;
};

// Applies the filters that the SQL does not, whose only condition is the number range.
bool ammesso(const Query &q, const SelezioneDDTDaFatturare &s)
{
    const QString serie = q.testo(QStringLiteral("Serie")).trimmed();
    // "*" leaves that end of the range open. Series compare as text, so "10" comes before "2", and
    // an empty upper bound admits only DDT without a series.
    if (s.daSerie.trimmed() != QLatin1String("*") && serie < s.daSerie.trimmed())
        return false;
    if (s.aSerie.trimmed() != QLatin1String("*") && serie > s.aSerie.trimmed())
        return false;
    if (q.testo(QStringLiteral("Tipo cli/for")).trimmed() == QLatin1String("F"))
        return false;
    // A customer code that is not a number becomes 0 and passes only if the range includes 0.
    const qint64 cliente = q.testo(QStringLiteral("Codice Cliente")).trimmed().toLongLong();
    if (cliente < s.daCliente || cliente > s.aCliente)
        return false;
    if (!s.causaleDDT.trimmed().isEmpty()
        && s.causaleDDT.trimmed() != q.testo(QStringLiteral("Causale Magazzino")).trimmed())
        return false;
    // A DDT without a valid date is refused, while an invalid bound leaves that side open.
    // Comparing dates without the time keeps the whole last day in range.
    const QDate d = q.data(QStringLiteral("data")).date();
    if (!d.isValid() || (s.daData.isValid() && d < s.daData) || (s.aData.isValid() && d > s.aData))
        return false;
    // Values 1, 2 and 3 exclude the DDT; 3 is the one RipristinaFlagDDTGiaConsiderati sets back to
    // 0, making it eligible again.
    const qint64 emessa = q.intero(QStringLiteral("Emessa fattura"));
    return emessa != 1 && emessa != 2 && emessa != 3;
}

TestataGruppo testataGruppo(const Query &q)
{
    TestataGruppo t;
    for (const char *c : ColonneTestoGruppo)
        t.testi << q.testo(QString::fromUtf8(c)).trimmed();
    for (const char *c : ColonneNumeroGruppo) {
        const QString colonna = QString::fromUtf8(c);
        // A missing exchange rate is the rate of the home currency.
        t.numeri << (colonna == QLatin1String("Cambio") && q.nullo(colonna) ? 1.0 : q.numero(colonna));
    }
    t.scorporo = q.flag(QStringLiteral("Scorporo iva"));
    return t;
}

// The position of the fields is the contract with CaricaRigheSelezioneDDT, which reads them by
// index, and RinumeraSelezioneDDT writes the same order. Only the first 20 characters of the
// reason's description are kept.
QStringList rigaPiano(const DatiFattureDifferite &dati, qint64 fattura, const DDTLetto &d)
{
    return {QString::number(fattura),
            dati.serie.trimmed(),
            dati.data.trimmed(),
            QString::number(d.numero),
            d.serie,
            testoData(d.data),
            dati.causale.trimmed(),
            dati.descrizioneCausale.left(20),
            dati.competenza.trimmed()};
}

} // namespace fatturazione_differita

using namespace fatturazione_differita;

// Proposes 1 when no number can be obtained, so the caller cannot tell a failure from a real
// proposal of 1.
qint64 TrovaNumeroFattura(DatabaseAzienda &db, const QString &serie)
{
    return ProponiNumeroDocumento(db, tipoFattura(), serie).value_or(1);
}

// If the search gives no result, the requested number comes back unchanged, without having been
// confirmed as free.
qint64 NumeroFatturaLibero(DatabaseAzienda &db, qint64 numero, const QString &serie)
{
    return NumeroDocumentoLibero(db, tipoFattura(), numero, serie).value_or(numero);
}

// The upper bound is midnight of the day after `a`, excluded: with `a` at 31 January, a DDT
// stamped 18:30 that day is still reset. Flags 1 and 2 are left alone.
bool RipristinaFlagDDTGiaConsiderati(DatabaseAzienda &db, const QDate &da, const QDate &a)
{
    Query q(db);
    return q.esegui(QStringLiteral("UPDATE \"Documenti di trasporto\" SET \"Emessa fattura\" = 0 "
                                   "WHERE \"data\" >= ? AND \"data\" < ? AND \"Emessa fattura\" = 3"),
                    {QDateTime(da, QTime(0, 0)), QDateTime(a.addDays(1), QTime(0, 0))});
}

std::optional<PianoFattureDifferite> PianificaFattureDifferite(DatabaseAzienda &db,
                                                               const SelezioneDDTDaFatturare &selezione,
                                                               const DatiFattureDifferite &dati)
{
    QStringList colonne{QStringLiteral("\"Numero\""),
                        QStringLiteral("\"Serie\""),
                        QStringLiteral("\"data\""),
                        QStringLiteral("\"Tipo cli/for\""),
                        QStringLiteral("\"Causale Magazzino\""),
                        QStringLiteral("\"Emessa fattura\""),
                        QStringLiteral("\"Fattura riepilogativa\""),
                        QStringLiteral("\"Scorporo iva\"")};
    for (const char *c : ColonneTestoGruppo)
        if (qstrcmp(c, "Codice Cliente") != 0)
            colonne << QLatin1Char('"') + QString::fromUtf8(c) + QLatin1Char('"');
    colonne << QStringLiteral("\"Codice Cliente\"");
    for (const char *c : ColonneNumeroGruppo)
        colonne << QLatin1Char('"') + QString::fromUtf8(c) + QLatin1Char('"');
    Query q(db);
    // Key order: number, then series (the primary key).
    if (!q.esegui(QStringLiteral("SELECT %1 FROM \"Documenti di trasporto\" WHERE \"Numero\" >= ? AND \"Numero\" <= ? "
                                 "ORDER BY \"Numero\", \"Serie\"")
                      .arg(colonne.join(QStringLiteral(", "))),
                  {double(selezione.daNumero), double(selezione.aNumero)}))
        return std::nullopt;
    QList<DDTLetto> ammessi;
    while (q.next()) {
        if (!ammesso(q, selezione))
            continue;
        DDTLetto d;
        d.numero = qint64(q.numero(QStringLiteral("Numero")));
        d.serie = q.testo(QStringLiteral("Serie")).trimmed();
        d.data = q.data(QStringLiteral("data")).date();
        d.riepilogativa = int(q.intero(QStringLiteral("Fattura riepilogativa")));
        d.testata = testataGruppo(q);
        ammessi << d;
    }

    PianoFattureDifferite piano;
    // Marks the DDT already placed on an invoice, since a group can collect ones further down the
    // list.
    QList<bool> preso(ammessi.size(), false);
    qint64 numero = NumeroFatturaLibero(db, dati.numero, dati.serie);
    // If DDT 1 and 3 have flag 1 and equal headers and DDT 2 has flag 0, starting at 100 with free
    // numbers gives invoice 100 to DDT 1 and 3 and invoice 101 to DDT 2.
    for (qsizetype i = 0; i < ammessi.size(); ++i) {
        if (preso.at(i))
            continue;
        const DDTLetto &primo = ammessi.at(i);
        if (primo.riepilogativa == 1) {
            // Starting from i puts the first DDT on its own invoice as well. Only a flag of 1
            // opens a group, but any nonzero flag can join one.
            for (qsizetype j = i; j < ammessi.size(); ++j)
                if (!preso.at(j) && ammessi.at(j).riepilogativa != 0 && ammessi.at(j).testata == primo.testata) {
                    preso[j] = true;
                    piano.righe << rigaPiano(dati, numero, ammessi.at(j));
                }
        } else {
            preso[i] = true;
            piano.righe << rigaPiano(dati, numero, primo);
        }
        ++piano.fatture;
        // The number just used exists only in the plan, so the search must start one past it to
        // avoid assigning it twice.
        numero = NumeroFatturaLibero(db, numero + 1, dati.serie);
    }
    return piano;
}

// Turns plan rows back into records, keeping their order. The ninth field, the competence date, is
// not read; RinumeraSelezioneDDT receives it anew.
QList<RigaSelezioneDDT> CaricaRigheSelezioneDDT(DatabaseAzienda &db, const QList<QStringList> &piano)
{
    QList<RigaSelezioneDDT> righe;
    for (const QStringList &campi : piano) {
        // A row with too few fields gives empty texts instead of an index out of range.
        const auto campo = [&campi](int i) { return i < campi.size() ? campi.at(i).trimmed() : QString(); };
        RigaSelezioneDDT r;
        r.numeroFattura = campo(0);
        r.serieFattura = campo(1);
        r.dataFattura = campo(2);
        r.numeroDDT = campo(3);
        r.serieDDT = campo(4);
        r.dataDDT = campo(5);
        r.causale = campo(6);
        r.descrizioneCausale = campo(7);
        // When the header cannot be read the row stays in the list with an empty one, so the
        // result has as many rows as the plan.
        if (!GetDatiTestataDocumento(db, QStringLiteral("DDT"), r.numeroDDT, r.serieDDT, r.ddt))
            r.ddt = {};
        righe << r;
    }
    return righe;
}

// Gives the chosen rows consecutive free numbers while keeping their grouping. The first invoice
// takes `numero` as given, without a search.
QList<QStringList> RinumeraSelezioneDDT(DatabaseAzienda &db,
                                        const QList<RigaSelezioneDDT> &righe,
                                        qint64 numero,
                                        const QString &serie,
                                        const QString &competenza)
{
    const QString s = serie.trimmed();
    // Text that is not a valid dd/MM/yyyy date ends up as an empty competence field.
    const QDate dataCompetenza = QDate::fromString(competenza.trimmed(), QStringLiteral("dd/MM/yyyy"));
    QList<QStringList> piano;
    QString chiavePrecedente;
    qint64 n = numero;
    for (const RigaSelezioneDDT &r : righe) {
        if (!r.scelta)
            continue;
        const QString chiave = r.numeroFattura + QLatin1Char('|') + r.serieFattura;
        // The number advances when the old invoice differs from that of the previous chosen row,
        // so rows of one invoice must be adjacent. Old numbers 100, 100, 102 renumbered from 200
        // become 200, 200, 201 if 201 is free; an invoice with no chosen row uses up no number.
        if (!piano.isEmpty() && chiave != chiavePrecedente)
            n = NumeroFatturaLibero(db, n + 1, s);
        chiavePrecedente = chiave;
        piano << QStringList{QString::number(n),
                             s,
                             r.dataFattura,
                             r.numeroDDT,
                             r.serieDDT,
                             r.dataDDT,
                             r.causale,
                             r.descrizioneCausale,
                             testoData(dataCompetenza)};
    }
    return piano;
}
