/*
 * Maps the VAT data of received e-invoices to the company's own VAT codes. One box index runs
 * through the settings functions: 0 to 3 are rate slots, 4 to 27 natures, 28 to 37 reverse-charge
 * natures, and both the setting names and the checks derive from it. leggi, verifica and scrivi
 * serve the editing of the choices; scrivi checks nothing itself, so verifica has to come first.
 * GetCodiceIvaImport uses the stored choices and falls back to a search of the VAT table.
 */
#include "einvoice/CodiciIvaImport.h"
#include "controls/ConversioniCampi.h"
#include "core/Formattazione.h"
#include "core/Impostazioni.h"
#include "core/db/Query.h"
#include "core/ricerche/RicercheCausaliIva.h"

#include <cmath>

namespace {

// The order matters: box i takes element i - 4, and natureDettagliate takes what follows the first
// seven. The 9 + 6 + 9 entries make 24, so box 27 reads element 23, "N6.9".
const QStringList &nature()
{
    static const QStringList n = [] {
        QStringList r{QStringLiteral("N1"),
                      QStringLiteral("N2"),
                      QStringLiteral("N3"),
                      QStringLiteral("N4"),
                      QStringLiteral("N5"),
                      QStringLiteral("N6"),
                      QStringLiteral("N7"),
                      QStringLiteral("N2.1"),
                      QStringLiteral("N2.2")};
        for (int i = 1; i <= 6; ++i)
            r << QStringLiteral("N3.%1").arg(i);
        for (int i = 1; i <= 9; ++i)
            r << QStringLiteral("N6.%1").arg(i);
        return r;
    }();
    return n; // boxes 4 to 27
}

const QStringList &natureDettagliate()
{
    // Skips "N1" to "N7" and leaves the natures with a decimal part.
    static const QStringList n = nature().mid(7);
    return n;
}

// The rate of a stored VAT code; nullopt when it is not in the table.
struct DatiCodice
{
    double aliquota = 0;
    int natura = 0;
};
std::optional<DatiCodice> datiCodice(DatabaseAzienda &db, const QString &codice)
{
    const QString chiave = ChiaveCodiceIva(codice);
    // An empty key ends here without a query; further down, a failed query and a missing row give
    // the same nullopt, so callers see just "no usable code".
    if (chiave.isEmpty())
        return std::nullopt;
    Query q(db);
    if (!q.prepara(QStringLiteral("SELECT \"Aliquota\", \"Natura operazione fattura PA\" FROM \"Codici Iva\" "
                                  "WHERE \"Codice IVA\" = :c"))
        || !q.bind(QStringLiteral(":c"), chiave).esegui() || !q.next())
        return std::nullopt;
    return DatiCodice{q.numero(QStringLiteral("Aliquota")),
                      int(q.intero(QStringLiteral("Natura operazione fattura PA")))};
}

// Rates are single-precision in the table: equal to two decimals.
bool stessaAliquota(double a, double b)
{
    // A stored 7.3 that reads back as 7.3000002 still matches 7.3, while 7.31 does not.
    return std::abs(a - b) < 0.005;
}

} // namespace

namespace CodiciIvaImport {

QString natura(int indice)
{
    if (indice >= 4 && indice <= 27)
        return nature().at(indice - 4);
    if (indice == 28)
        return QStringLiteral("N6");
    // Boxes 28 to 37 repeat the natures of boxes 9 and 19 to 27: box 31 gives "N6.3", as box 21
    // does.
    if (indice >= 29 && indice <= 37)
        return QStringLiteral("N6.%1").arg(indice - 28);
    return {};
}

QString chiaveCodice(int indice)
{
    if (indice < NumeroAliquote)
        return QStringLiteral("Import documento FE - Codice IVA %1").arg(indice + 1);
    QString n = QStringLiteral("Import documento FE - Codice IVA ") + natura(indice);
    // Without this suffix the reverse-charge boxes would share their settings with the ordinary
    // boxes of the same nature.
    if (indice >= 28)
        n += QStringLiteral(" R.C.");
    return n;
}

QString chiaveAliquota(int indice)
{
    return QStringLiteral("Import documento FE - Aliquota %1").arg(indice + 1);
}

Valori leggi(DatabaseAzienda &db)
{
    Valori v;
    // Values are appended in index order, so the position in each list is the box index that
    // verifica and scrivi rely on.
    for (int i = 0; i < NumeroAliquote; ++i)
        v.aliquote << LeggiRiferimento(db, chiaveAliquota(i));
    for (int i = 0; i < NumeroCodici; ++i)
        v.codici << LeggiRiferimento(db, chiaveCodice(i));
    return v;
}

Verifica verifica(DatabaseAzienda &db, const Valori &v)
{
    auto errore = [](int indice, const QString &messaggio) { return Verifica{false, indice, messaggio}; };
    auto messaggioNatura = [](const QString &n) {
        return QStringLiteral("Per la natura IVA %1 non è stato indicato un codice IVA compatibile").arg(n);
    };
    for (int i = 0; i < NumeroAliquote; ++i) {
        const double aliquota = DblNullToZero(v.aliquote.value(i));
        // A rate of zero marks an unused slot, whose code is then not checked at all.
        if (aliquota == 0)
            continue;
        const auto d = datiCodice(db, v.codici.value(i).trimmed());
        if (!d || !stessaAliquota(d->aliquota, aliquota))
            return errore(i,
                          QStringLiteral("Per l'aliquota %1 non è stato indicato un codice IVA compatibile").arg(i + 1));
    }
    for (int i = 4; i <= 27; ++i) {
        const QString c = v.codici.value(i).trimmed();
        if (c.isEmpty())
            continue;
        const auto d = datiCodice(db, c);
        // These natures go with untaxed operations, so the code must exist and its rate must be
        // exactly 0.
        if (!d || d->aliquota != 0)
            return errore(i, messaggioNatura(natura(i)));
    }
    for (int i = 28; i <= 37; ++i) {
        const QString c = v.codici.value(i).trimmed();
        if (c.isEmpty())
            continue;
        // N6 is nature position 6; N6.1 to N6.9 are 16 to 24.
        const int attesa = i == 28 ? 6 : 16 + (i - 29);
        // The rate plays no part here: the nature stored with the code must be the expected
        // position. Box 31 expects 16 + 2 = 18, which is N6.3.
        const auto d = datiCodice(db, c);
        if (!d || d->natura != attesa)
            return errore(i, messaggioNatura(natura(i)));
    }
    return {};
}

bool scrivi(DatabaseAzienda &db, const Valori &v)
{
    bool ok = true;
    for (int i = 0; i < NumeroAliquote; ++i) {
        // The write stands to the left of &&, so it runs even after an earlier failure; the other
        // way round, the first failure would skip the remaining settings.
        ok = ScriviRiferimento(db, chiaveAliquota(i), FormattaNumero(DblNullToZero(v.aliquote.value(i)), 2)) && ok;
        ok = ScriviRiferimento(db, chiaveCodice(i), v.codici.value(i)) && ok;
    }
    for (int i = NumeroAliquote; i < NumeroCodici; ++i)
        ok = ScriviRiferimento(db, chiaveCodice(i), v.codici.value(i)) && ok;
    return ok;
}

} // namespace CodiciIvaImport

QString GetCodiceIvaDaImpostazioni(DatabaseAzienda &db, double aliquota, QString &natura)
{
    // A detailed nature with its own choice is answered here and stays uncut. One without a choice
    // goes on to the generic nature: "N3.2" becomes "N3", for the caller as well.
    if (natureDettagliate().contains(natura)) {
        const QString c = LeggiRiferimento(db, QStringLiteral("Import documento FE - Codice IVA ") + natura);
        if (!c.isEmpty())
            return c;
    }
    natura = natura.left(2);
    static const QStringList generiche{QStringLiteral("N1"),
                                       QStringLiteral("N2"),
                                       QStringLiteral("N3"),
                                       QStringLiteral("N4"),
                                       QStringLiteral("N5"),
                                       QStringLiteral("N6")};
    // A generic nature ends the search even when its setting is empty; the rate slots are not
    // tried for it.
    if (generiche.contains(natura))
        return LeggiRiferimento(db, QStringLiteral("Import documento FE - Codice IVA ") + natura);
    // Reached with no nature or with one outside the generic list, such as "N7". The first slot
    // with an equal rate wins.
    for (int i = 0; i < CodiciIvaImport::NumeroAliquote; ++i)
        if (DblNullToZero(LeggiRiferimento(db, CodiciIvaImport::chiaveAliquota(i))) == aliquota)
            return LeggiRiferimento(db, CodiciIvaImport::chiaveCodice(i));
    return {};
}

QString GetCodiceIvaImport(DatabaseAzienda &db, double aliquota, QString &natura)
{
    const QString scelto = GetCodiceIvaDaImpostazioni(db, aliquota, natura);
    if (!scelto.isEmpty())
        return scelto;
    QString sql = QStringLiteral("SELECT \"Codice IVA\" FROM \"Codici Iva\" WHERE ABS(\"Aliquota\" - :a) < 0.005");
    // Relies on the call above having cut natura to two characters: "N2.1" without a choice
    // arrives here as "N2".
    if (natura == QLatin1String("N1"))
        sql += QStringLiteral(
            " AND \"Flag Fatture Esenti\" <> 0 AND \"Flag Articolo 8\" = 0 AND \"Flag Altre Esenzioni\" = 0");
    else if (natura == QLatin1String("N2") || natura == QLatin1String("N3") || natura == QLatin1String("N4"))
        sql += QStringLiteral(" AND \"Flag Altre Esenzioni\" <> 0");
    sql += QStringLiteral(" ORDER BY \"Codice IVA\"");
    Query q(db);
    // Only the first row in code order is used; a failed query and an empty result both give an
    // empty code.
    if (!q.prepara(sql) || !q.bind(QStringLiteral(":a"), aliquota).esegui() || !q.next())
        return {};
    return q.testo(QStringLiteral("Codice IVA"));
}
