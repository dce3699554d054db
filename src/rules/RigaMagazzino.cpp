#include "rules/RigaMagazzino.h"

#include "core/db/DialettoSql.h"
#include "rules/ProgressiviMagazzino.h"

#include <QSqlRecord>

namespace {

// Order shared by colonne(), valori() and daRecord().
const QStringList &nomi()
{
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
    return d.isValid() ? QVariant(d) : QVariant(QMetaType::fromType<QDate>());
}

// An empty text reads the same whichever form an older row holds.
QString txt(const QVariant &v)
{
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
    return v.isNull() ? predefinito : v.toDouble();
}

} // namespace

QStringList RigaMagazzino::colonne() const
{
    QStringList c = nomi();
    for (auto it = altri.cbegin(); it != altri.cend(); ++it)
        c << it.key();
    return c;
}

QVariantList RigaMagazzino::valori() const
{
    return valori(altri.keys());
}

QVariantList RigaMagazzino::valori(const QStringList &altriInOrdine) const
{
    QVariantList v;
    v.reserve(nomi().size() + altriInOrdine.size());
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
        const QVariant x = altri.value(c);
        v << (x.typeId() == QMetaType::QString ? testo(x.toString()) : x);
    }
    return v;
}

QString RigaMagazzino::elencoColonne(const QString &alias)
{
    QStringList c;
    const QString prefisso = alias.isEmpty() ? QString() : QLatin1Char('"') + alias + QStringLiteral("\".");
    for (const auto &n : nomi())
        c << prefisso + QLatin1Char('"') + n + QLatin1Char('"');
    return c.join(QStringLiteral(", "));
}

RigaMagazzino RigaMagazzino::daRecord(const QSqlRecord &r)
{
    return daValori([&r](int i) { return r.value(i); });
}

RigaMagazzino RigaMagazzino::daValori(const std::function<QVariant(int)> &valore)
{
    RigaMagazzino m;
    int i = 0;
    const auto v = [&]() { return valore(i++); };
    m.numeroMovimento = qint32(num(v()));
    m.numeroRiga = int(num(v()));
    m.numero = qint64(num(v()));
    m.serie = txt(v());
    m.tipoDocumento = txt(v());
    m.storno = num(v()) != 0;
    m.deposito = txt(v());
    // Read digit by digit: the general date parser costs more than the rest of the row.
    m.dataRegistrazione = GiornoDaDb(v());
    m.dataDocumento = GiornoDaDb(v());
    m.causale = txt(v());
    m.descrizioneCausale = txt(v());
    m.tipoCliFor = txt(v());
    m.controparte = txt(v());
    m.ragioneSociale = txt(v());
    m.codiceValuta = txt(v());
    m.cambio = num(v());
    m.note = txt(v());
    m.libero1 = txt(v());
    m.numeroMovimentoCollegato = qint32(num(v()));
    m.articolo = txt(v());
    m.descrizione = txt(v());
    m.descrizione2 = txt(v());
    m.unitaMisura = txt(v());
    m.quantita = num(v());
    {
        const QVariant molt = v();
        m.moltiplicatore = molt.isNull() ? 1 : molt.toDouble();
    }
    m.prezzoUnitario = num(v());
    m.codiceIva = txt(v());
    m.importo = Valuta::daDb(v());
    m.scorporoIva = num(v()) != 0;
    m.sconto1 = num(v());
    m.sconto2 = num(v());
    m.lotto = txt(v());
    m.tipoOrim = txt(v());
    m.numeroOrim = qint64(num(v()));
    m.serieOrim = txt(v());
    m.rigaOrim = int(num(v()));
    m.quantitaEvasa = num(v());
    {
        const QVariant s = v();
        m.statoRigo = s.isNull() ? QString() : s.toString();
    }
    m.numeroODP = qint32(num(v()));
    return m;
}
