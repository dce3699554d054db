/*
 * Converts a stock ledger row between its struct and the database, in both directions, by column
 * position. One name list fixes the order for the INSERT columns, the bound values and the SELECT
 * list, and the reader walks the same order with a running index. Records, value functions and
 * native statements each get a small adapter, so a single template does the reading for them all.
 * Writing turns empty texts into '' and invalid dates into Null; reading folds Null and empty
 * texts together, except for the row state.
 */
#include "rules/RigaMagazzino.h"

#include "core/db/DialettoSql.h"
#include "core/db/IstruzioneNativa.h"
#include "core/db/IstruzionePostgres.h"
#include "rules/ProgressiviMagazzino.h"

#include <QSqlRecord>

namespace {

// Order shared by colonne(), valori() and daRecord().
const QStringList &nomi()
{
    // Adding, removing or moving a name here needs the same change in valori() and in leggiRiga():
    // the three are matched by position alone, and a mismatch shifts every later column into the
    // wrong field.
    static const QStringList n = {
        QStringLiteral("Numero Movimento"),
        QStringLiteral("Numero Riga"),
        QStringLiteral("Numero"),
        QStringLiteral("Serie"),
        QStringLiteral("Tipo documento"),
        QStringLiteral("Flag Storno"),
        QStringLiteral("Deposito"),
        QStringLiteral("Data Registrazione"),
        QStringLiteral("Data Documento"),
        QStringLiteral("Causale Magazzino"),
        QStringLiteral("Descrizione Causale"),
        QStringLiteral("Tipo cli/for"),
        QStringLiteral("Codice Cliente"),
        QStringLiteral("Ragione Sociale"),
        QStringLiteral("Codice Valuta"),
        QStringLiteral("Cambio"),
        QStringLiteral("Note movimento"),
        QStringLiteral("Libero1"),
        QStringLiteral("NumeroMovimentoColl"),
        QStringLiteral("Codice Articolo"),
        QStringLiteral("Descrizione Articolo"),
        QStringLiteral("Descrizione Articolo 2"),
        QStringLiteral("Unita Misura"),
        QStringLiteral("Quantità"),
        QStringLiteral("moltiplicatore"),
        QStringLiteral("Prezzo Unitario"),
        QStringLiteral("Codice IVA"),
        QStringLiteral("IMPORTO"),
        QStringLiteral("Scorporo iva"),
        QStringLiteral("1°sconto"),
        QStringLiteral("2°sconto"),
        QStringLiteral("Lotto"),
        QStringLiteral("Tipo Orim"),
        QStringLiteral("Numero Orim"),
        QStringLiteral("Serie Orim"),
        QStringLiteral("Riga Orim"),
        QStringLiteral("Quantità Evasa"),
        QStringLiteral("Stato rigo ordine"),
        QStringLiteral("Numero ODP"),
    };
    return n;
}

QVariant data(const QDate &d)
{
    // The Null keeps its date type, so the parameter is still bound as a date.
    return d.isValid() ? QVariant(d) : QVariant(QMetaType::fromType<QDate>());
}

// An empty text reads the same whichever form an older row holds.
QString txt(const QVariant &v)
{
    // Null and '' both come out as a null QString, so two rows that differ only in that compare
    // and hash alike.
    const QString s = v.isNull() ? QString() : v.toString();
    return s.isEmpty() ? QString() : s;
}

// Every writer stores an empty text as '' on both engines: rows written one at a time and
// rows written together must group as one (as the series always did).
QVariant testo(const QString &s)
{
    return s.isEmpty() ? QVariant(QString(QLatin1String(""))) : QVariant(s);
}

double num(const QVariant &v, double predefinito = 0)
{
    // The default replaces Null only; a stored 0 stays 0.
    return v.isNull() ? predefinito : v.toDouble();
}

} // namespace

QStringList RigaMagazzino::colonne() const
{
    // The keys of altri follow the fixed names in the hash's own order, which keys() in valori()
    // repeats as long as the hash is not changed between the two calls.
    QStringList c = nomi();
    for (auto it = altri.cbegin(); it != altri.cend(); ++it)
        c << it.key();
    return c;
}

QVariantList RigaMagazzino::valori() const
{
    return valori(altri.keys());
}

// Two rows with the same extra columns may hold them in different hash orders. When several rows
// share one INSERT, the caller passes one list of keys so that each row's values line up with the
// same columns.
QVariantList RigaMagazzino::valori(const QStringList &altriInOrdine) const
{
    QVariantList v;
    v.reserve(nomi().size() + altriInOrdine.size());
    // Must stay in the order of nomi(). A rate of 0 is written as 1, so later divisions by it
    // hold, and the row state is the one text here that can be stored as Null.
    v << QVariantList{numeroMovimento,
                      numeroRiga,
                      numero,
                      testo(serie.trimmed()),
                      testo(tipoDocumento),
                      storno,
                      testo(deposito),
                      data(dataRegistrazione),
                      data(dataDocumento),
                      testo(causale),
                      testo(descrizioneCausale),
                      testo(tipoCliFor),
                      testo(controparte),
                      testo(ragioneSociale),
                      testo(codiceValuta),
                      cambio == 0 ? 1.0 : cambio,
                      testo(note),
                      testo(libero1),
                      numeroMovimentoCollegato,
                      testo(articolo),
                      testo(descrizione),
                      testo(descrizione2),
                      testo(unitaMisura),
                      quantita,
                      moltiplicatore,
                      prezzoUnitario,
                      testo(codiceIva),
                      QVariant::fromValue(importo),
                      scorporoIva,
                      sconto1,
                      sconto2,
                      testo(lotto),
                      testo(tipoOrim),
                      numeroOrim,
                      testo(serieOrim),
                      rigaOrim,
                      quantitaEvasa,
                      statoRigo.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(statoRigo),
                      numeroODP};
    for (const QString &c : altriInOrdine) {
        // A key absent from altri gives an invalid QVariant. Values held as QString go through
        // testo() like the fixed texts; other types are passed on unchanged.
        const QVariant x = altri.value(c);
        v << (x.typeId() == QMetaType::QString ? testo(x.toString()) : x);
    }
    return v;
}

QString RigaMagazzino::elencoColonne(const QString &alias)
{
    QStringList c;
    // The alias is quoted too: with m the list starts "m"."Numero Movimento", "m"."Numero Riga".
    // Without one the names stand alone.
    const QString prefisso = alias.isEmpty() ? QString() : QLatin1Char('"') + alias + QStringLiteral("\".");
    for (const auto &n : nomi())
        c << prefisso + QLatin1Char('"') + n + QLatin1Char('"');
    return c.join(QStringLiteral(", "));
}

RigaMagazzino RigaMagazzino::daRecord(const QSqlRecord &r)
{
    // Columns are taken by index, not by name, so the record must come from a SELECT that begins
    // with elencoColonne().
    return daValori([&r](int i) { return r.value(i); });
}

namespace {

// A row's values through a function, as a record gives them.
struct PerValore
{
    // A reference, not a copy: the adapter must not outlive the function it wraps. Here it lives
    // for one leggiRiga() call.
    const std::function<QVariant(int)> &f;
    QVariant valore(int i) const { return f(i); }
    QString testo(int i) const { return txt(f(i)); }
    double numero(int i, double predefinito = 0) const { return num(f(i), predefinito); }
};

// A native row's values (SQLite's, or a server's through libpq): a stored number or text read
// as it is, anything else as a record would give it, so that every reader answers alike.
template<typename Istruzione>
struct PerNativa
{
    const Istruzione &q;
    // Column where the row starts, which lets a joined SELECT put other columns before it.
    int primo;
    QVariant valore(int i) const { return q.valore(primo + i); }
    QString testo(int i) const
    {
        // A number stored in a text column takes the default branch and is converted through a
        // QVariant.
        switch (q.tipo(primo + i)) {
        case Istruzione::TipoNullo:
            return {};
        case Istruzione::TipoTesto: {
            const QString s = q.testo(primo + i);
            return s.isEmpty() ? QString() : s;
        }
        default:
            return txt(valore(i));
        }
    }
    double numero(int i, double predefinito = 0) const
    {
        // Integers and decimals skip the QVariant; a number stored as text falls to the default
        // branch and is converted there.
        switch (q.tipo(primo + i)) {
        case Istruzione::TipoNullo:
            return predefinito;
        case Istruzione::TipoIntero:
            return double(q.intero(primo + i));
        case Istruzione::TipoDecimale:
            return q.numero(primo + i);
        default:
            return num(valore(i), predefinito);
        }
    }
};

// The reader needs valore(), testo() and numero() from its adapter. Each i++ takes the next column
// of nomi(), so these lines cannot be reordered on their own.
template<typename Lettore>
RigaMagazzino leggiRiga(const Lettore &l)
{
    RigaMagazzino m;
    int i = 0;
    // Whole numbers pass through a double, which holds them exactly up to 2^53.
    m.numeroMovimento = qint32(l.numero(i++));
    m.numeroRiga = int(l.numero(i++));
    m.numero = qint64(l.numero(i++));
    m.serie = l.testo(i++);
    m.tipoDocumento = l.testo(i++);
    m.storno = l.numero(i++) != 0;
    m.deposito = l.testo(i++);
    // Read digit by digit: the general date parser costs more than the rest of the row.
    m.dataRegistrazione = GiornoDaDb(l.valore(i++));
    m.dataDocumento = GiornoDaDb(l.valore(i++));
    m.causale = l.testo(i++);
    m.descrizioneCausale = l.testo(i++);
    m.tipoCliFor = l.testo(i++);
    m.controparte = l.testo(i++);
    m.ragioneSociale = l.testo(i++);
    m.codiceValuta = l.testo(i++);
    // A Null rate reads as 0 here, and valori() turns it into 1 when the row is written again.
    m.cambio = l.numero(i++);
    m.note = l.testo(i++);
    m.libero1 = l.testo(i++);
    m.numeroMovimentoCollegato = qint32(l.numero(i++));
    m.articolo = l.testo(i++);
    m.descrizione = l.testo(i++);
    m.descrizione2 = l.testo(i++);
    m.unitaMisura = l.testo(i++);
    m.quantita = l.numero(i++);
    // Null reads as 1, since a factor of 0 would cancel the quantity.
    m.moltiplicatore = l.numero(i++, 1);
    m.prezzoUnitario = l.numero(i++);
    m.codiceIva = l.testo(i++);
    m.importo = Valuta::daDb(l.valore(i++));
    m.scorporoIva = l.numero(i++) != 0;
    m.sconto1 = l.numero(i++);
    m.sconto2 = l.numero(i++);
    m.lotto = l.testo(i++);
    m.tipoOrim = l.testo(i++);
    m.numeroOrim = qint64(l.numero(i++));
    m.serieOrim = l.testo(i++);
    m.rigaOrim = int(l.numero(i++));
    m.quantitaEvasa = l.numero(i++);
    {
        // Unlike the other texts an empty state stays empty, not Null.
        const QVariant s = l.valore(i++);
        // Keeps Null apart from '' so that valori() writes back the same form that was read.
        m.statoRigo = s.isNull() ? QString() : s.toString();
    }
    m.numeroODP = qint32(l.numero(i++));
    return m;
}

} // namespace

RigaMagazzino RigaMagazzino::daValori(const std::function<QVariant(int)> &valore)
{
    return leggiRiga(PerValore{valore});
}

RigaMagazzino RigaMagazzino::daNativa(const IstruzioneNativa &q, int primo)
{
    return leggiRiga(PerNativa<IstruzioneNativa>{q, primo});
}

RigaMagazzino RigaMagazzino::daPostgres(const IstruzionePostgres &q, int primo)
{
    return leggiRiga(PerNativa<IstruzionePostgres>{q, primo});
}
