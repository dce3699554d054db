/*
 * Keeps the last and the last but one price of each item per customer or supplier, under a key of
 * type, customer or supplier code and item code. The type and code are handed to the base class as
 * the other parts of the key, and should be set before working on a single record. The list of an
 * item's prices does not depend on that choice: it reads the rows of all customers and suppliers
 * for the item.
 */
#include "items/GestioneUltimiPrezzi.h"

#include "core/Formattazione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"

GestioneUltimiPrezzi::GestioneUltimiPrezzi(DatabaseAzienda &db)
    : AnagraficaBase(db,
                     QStringLiteral("Ultimi prezzi"),
                     QStringList{QStringLiteral("tipo"),
                                 QStringLiteral("Codice Cliente"),
                                 QStringLiteral("Codice Articolo")},
                     2)
{
    // Gives the other keys a defined start, type C and no code, until a window chooses.
    impostaCliFor(QStringLiteral("C"), QString());
}

// Pads a numeric code with zeros to 6 characters: 12 becomes 000012, while a longer one is kept
// whole. Empty text, zero and text that is not a whole number, such as 12A, give an empty string.
QString GestioneUltimiPrezzi::codiceCliFor(const QString &testo)
{
    const QString t = testo.trimmed();
    if (t.isEmpty() || t.toLongLong() == 0)
        return QString();
    return t.rightJustified(6, QLatin1Char('0'));
}

// The two values must stand in the order of the keys given to the constructor. The code is trimmed
// but not padded, so a typed one should go through codiceCliFor first.
void GestioneUltimiPrezzi::impostaCliFor(const QString &tipo, const QString &codice)
{
    impostaAltreChiavi({letteraTipo(tipo), codice.trimmed()});
}

std::optional<QList<GestioneUltimiPrezzi::Riga>> GestioneUltimiPrezzi::elencoArticolo(const QString &articolo)
{
    Query q(db());
    // The same code may exist as both customer and supplier, so both archives are joined and the
    // type picks the name. The left joins keep prices whose code is no longer in its archive, with
    // an empty name.
    if (!q.esegui(QStringLiteral(
                      "SELECT u.\"tipo\", u.\"Codice Cliente\", "
                      "CASE u.\"tipo\" WHEN 'C' THEN c.\"Ragione Sociale\" WHEN 'F' THEN f.\"Ragione Sociale\" END, "
                      "u.\"Ultimo prezzo\", u.\"Data Ultimo Prezzo\", u.\"Sconto 1 ultimo prezzo\", "
                      "u.\"Sconto 2 ultimo prezzo\", u.\"Penultimo prezzo\", u.\"Data Penultimo Prezzo\", "
                      "u.\"Sconto 1 Penultimo prezzo\", u.\"Sconto 2 Penultimo prezzo\" "
                      "FROM \"Ultimi prezzi\" u "
                      "LEFT JOIN \"Anagrafica Fornitori\" f ON u.\"Codice Cliente\" = f.\"Codice Cliente\" "
                      "LEFT JOIN \"Anagrafica Clienti\" c ON u.\"Codice Cliente\" = c.\"Codice Cliente\" "
                      "WHERE u.\"Codice Articolo\" = ? ORDER BY u.\"Codice Cliente\", u.\"tipo\""),
                  {articolo.trimmed()}))
        return std::nullopt;
    QList<Riga> righe;
    while (q.next()) {
        Riga r;
        r.tipo = q.valore(0).toString().trimmed();
        r.codice = q.valore(1).toString().trimmed();
        r.ragioneSociale = q.valore(2).toString().trimmed();
        r.ultimoPrezzo = NumNullToZero(q.valore(3));
        // The dates are passed on unconverted, so a missing one stays Null; prices and discounts
        // go through NumNullToZero.
        r.dataUltimo = q.valore(4);
        r.ultimoSconto1 = NumNullToZero(q.valore(5));
        r.ultimoSconto2 = NumNullToZero(q.valore(6));
        r.penultimoPrezzo = NumNullToZero(q.valore(7));
        r.dataPenultimo = q.valore(8);
        r.penultimoSconto1 = NumNullToZero(q.valore(9));
        r.penultimoSconto2 = NumNullToZero(q.valore(10));
        righe << r;
    }
    return righe;
}

// Returns nullopt both when the query fails and when no row matches; a Null name in a row found
// gives an empty string.
std::optional<QString> GestioneUltimiPrezzi::descrizione(const QString &sql, const QVariantList &valori)
{
    Query q(db());
    if (!q.esegui(sql, valori) || !q.next())
        return std::nullopt;
    return q.valore(0).toString().trimmed();
}

// Only type F reads the supplier archive; whatever else letteraTipo returns is looked up among the
// customers.
std::optional<QString> GestioneUltimiPrezzi::ragioneSociale(const QString &tipo, const QString &codice)
{
    return descrizione(letteraTipo(tipo) == QLatin1String("F")
                           ? QStringLiteral("SELECT \"Ragione Sociale\" FROM \"Anagrafica Fornitori\" WHERE "
                                            "\"Codice Cliente\" = ?")
                           : QStringLiteral("SELECT \"Ragione Sociale\" FROM \"Anagrafica Clienti\" WHERE "
                                            "\"Codice Cliente\" = ?"),
                       {codice.trimmed()});
}

std::optional<QString> GestioneUltimiPrezzi::descrizioneArticolo(const QString &codice)
{
    return descrizione(QStringLiteral("SELECT \"Descrizione Articolo\" FROM \"Anagrafica Articoli\" WHERE "
                                      "\"Codice Articolo\" = ?"),
                       {codice.trimmed()});
}
