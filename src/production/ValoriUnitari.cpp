/*
 * Gives the unit value of an item by a chosen type: average, standard, last or supplier cost, or a
 * price list. Items and prices are read in batches and kept in maps, average costs one by one, so
 * repeated requests in a long valuation do not go back to the database. Callers may preload many
 * codes with carica; valore calls it anyway for its own code. nullopt means that a read failed,
 * while a missing item or price is worth 0.
 */
#include "production/ValoriUnitari.h"

#include "core/Valuta.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"
#include "rules/EsistenzaMagazzino.h"

namespace {

// Bounds the number of placeholders in one statement: 1200 codes are read as 500, 500 and 200.
constexpr int ArticoliPerLettura = 500;

// For 3 it gives "?,?,?", one mark for each bound code.
QString segni(qsizetype n)
{
    return QStringList(n, QStringLiteral("?")).join(QLatin1Char(','));
}

// Unit values carry four decimals.
double quattroDecimali(double v)
{
    return Valuta::daDouble(v).toDouble();
}

} // namespace

// Reads just what the maps do not hold yet. Items and prices are checked separately, because a
// code may have been loaded earlier without its prices.
bool ValoriUnitari::carica(const QStringList &codici, bool listini)
{
    QStringList articoli, prezzi;
    for (const auto &c : codici) {
        const QString k = chiave(c);
        if (!m_articoli.contains(k)) {
            // The empty entry goes in before the read: a code repeated in the list is asked for
            // once, and one that has no row stays known as missing.
            m_articoli.insert(k, std::nullopt);
            articoli << c.trimmed();
        }
        if (listini && !m_prezzi.contains(k)) {
            m_prezzi.insert(k, {});
            prezzi << c.trimmed();
        }
    }
    for (qsizetype i = 0; i < articoli.size(); i += ArticoliPerLettura) {
        const QStringList parte = articoli.mid(i, ArticoliPerLettura);
        Query q(m_db);
        if (!q.esegui(QStringLiteral(
                          "SELECT \"Codice Articolo\", \"Unità di Misura\", \"Costo Standard\", "
                          "\"Ultimo Costo Acquisto\", \"Codice Fornitore 1\", \"Importo Ultimo Acquisto 1\", "
                          "\"CostiAcqRifLavoraz\" FROM \"Anagrafica Articoli\" WHERE \"Codice Articolo\" IN (")
                          + segni(parte.size()) + QLatin1Char(')'),
                      QVariantList(parte.cbegin(), parte.cend()))) {
            for (const auto &c : parte)
                m_articoli.remove(chiave(c));
            return false;
        }
        while (q.next()) {
            Articolo a;
            a.unitaMisura = q.valore(1).toString();
            a.costoStandard = q.valore(2).toDouble();
            a.ultimoCostoAcquisto = q.valore(3).toDouble();
            a.fornitore1 = q.valore(4).toString();
            a.importoUltimoAcquisto1 = q.valore(5).toDouble();
            a.costiAcqRifLavoraz = q.valore(6).toLongLong() != 0;
            // Replaces the empty entry. The key is made by the same function from the code as the
            // database returns it, so it must come out equal to the one made from the requested
            // code.
            m_articoli.insert(chiave(q.valore(0).toString()), a);
        }
    }
    for (qsizetype i = 0; i < prezzi.size(); i += ArticoliPerLettura) {
        const QStringList parte = prezzi.mid(i, ArticoliPerLettura);
        Query q(m_db);
        if (!q.esegui(QStringLiteral("SELECT \"Codice Articolo\", \"Numero Listino\", \"prezzo\", \"Sconto 1\", "
                                     "\"Sconto 2\" FROM \"Prezzi Di Listino\" WHERE \"Codice Articolo\" IN (")
                          + segni(parte.size()) + QLatin1Char(')'),
                      QVariantList(parte.cbegin(), parte.cend()))) {
            for (const auto &c : parte)
                m_prezzi.remove(chiave(c));
            return false;
        }
        // Prices are grouped by item and then by list number as text, the form in which valore
        // looks up its type.
        while (q.next())
            m_prezzi[chiave(q.valore(0).toString())].insert(q.valore(1).toString(),
                                                            {q.valore(2).toDouble(),
                                                             q.valore(3).toDouble(),
                                                             q.valore(4).toDouble()});
    }
    return true;
}

// Null both for a code not loaded and for one loaded but not found. The pointer leads into the
// map, so use it before the next carica.
const ValoriUnitari::Articolo *ValoriUnitari::articolo(const QString &codice) const
{
    const auto i = m_articoli.constFind(chiave(codice));
    return i == m_articoli.cend() || !i.value() ? nullptr : &*i.value();
}

std::optional<double> ValoriUnitari::costoMedio(const QString &codice, const QString &deposito, const QString &lotto)
{
    // The null characters keep the parts apart: without them deposit "A" with lot "BC" and deposit
    // "AB" with lot "C" would share a key.
    const QString k = chiave(codice) + QChar(0) + deposito + QChar(0) + lotto;
    if (const auto i = m_costiMedi.constFind(k); i != m_costiMedi.cend())
        return i.value();
    double v = 0;
    // The cost function below returns a bare number, so the error state is what shows a failure.
    // An error left from earlier would be taken for one of this call.
    m_db.azzeraErrore();
    if (deposito == QLatin1String("*") && lotto == QLatin1String("*")) {
        v = GetCostoMedioContabileArticolo(m_db, codice.trimmed());
        if (m_db.ultimoErrore().presente())
            return std::nullopt;
    } else {
        // A deposit with its lots, or one lot of it; "*" as a deposit is matched as written.
        Query q(m_db);
        QVariantList valori{codice.trimmed(), deposito};
        QString sql = QStringLiteral(
            "SELECT SUM(COALESCE(\"Quantità Giacenza Iniziale\", 0) + COALESCE(\"Quantità Carichi\", 0) + "
            "COALESCE(\"Quantità altri Carichi\", 0)), SUM(COALESCE(\"Valore Giacenza Iniziale\", 0) + "
            "COALESCE(\"Valore Carichi\", 0)) FROM \"Contabile Articoli\" WHERE \"Codice Articolo\" = ? AND "
            "\"Deposito\" = ?");
        // With an empty lot the sums run over all the lots of the deposit.
        if (!lotto.isEmpty()) {
            sql += QStringLiteral(" AND \"Lotto\" = ?");
            valori << lotto;
        }
        if (!q.esegui(sql, valori))
            return std::nullopt;
        // A value of 200 over a quantity of 50 gives 4. With no rows the sums are null and read as
        // 0, so the cost stays 0, as it does for a negative quantity.
        if (q.next() && q.valore(0).toDouble() > 0)
            v = q.valore(1).toDouble() / q.valore(0).toDouble();
    }
    // Failed reads have returned before this point, so they are not kept and the next call tries
    // again. The cost is stored unrounded; valore rounds it.
    m_costiMedi.insert(k, v);
    return v;
}

std::optional<double> ValoriUnitari::valore(const QString &codice,
                                            const QString &tipo,
                                            bool usaCostoStandardSeUCA0,
                                            const QString &deposito,
                                            const QString &lotto)
{
    const QString t = tipo.trimmed();
    // Handled first because an average cost needs neither the item's row nor its prices.
    if (t == QLatin1String("M")) {
        const auto v = costoMedio(codice, deposito, lotto);
        return v ? std::optional<double>(quattroDecimali(*v)) : std::nullopt;
    }
    // Any type other than the known letters is taken as a price list number, and prices are loaded
    // in that case alone.
    const bool listino = t != QLatin1String("S") && t != QLatin1String("U") && t != QLatin1String("F");
    if (!carica({codice}, listino))
        return std::nullopt;
    if (listino) {
        const auto lista = m_prezzi.value(chiave(codice));
        const auto p = lista.constFind(t);
        // An item without a price in this list is worth 0; it is not an error.
        if (p == lista.cend())
            return 0.0;
        // The second discount applies to what the first leaves: 100 with 10 and 5 gives 100 * 0.9
        // * 0.95 = 85.5.
        return quattroDecimali(p->prezzo * (1 - p->sconto1 / 100) * (1 - p->sconto2 / 100));
    }
    const Articolo *a = articolo(codice);
    if (!a)
        return 0.0;
    if (t == QLatin1String("S"))
        return quattroDecimali(a->costoStandard);
    // With a last cost of 0 and a standard cost of 7.5 the result is 7.5 if the flag is set,
    // otherwise 0.
    if (t == QLatin1String("U"))
        return quattroDecimali(a->ultimoCostoAcquisto == 0 && usaCostoStandardSeUCA0 ? a->costoStandard
                                                                                     : a->ultimoCostoAcquisto);
    // What remains is "F": the first supplier's last amount counts when a supplier code is
    // present, and is 0 otherwise.
    return quattroDecimali(a->fornitore1.trimmed().isEmpty() ? 0 : a->importoUltimoAcquisto1);
}
