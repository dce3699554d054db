#pragma once

#include "core/Valuta.h"
#include "core/ricerche/ScritturaMarcata.h"

#include <QList>
#include <QString>

#include <optional>

class DatabaseAzienda;

// The prices of one item in every list, as the item prices window edits them: loaded with a
// stamp of the window on each row (the rows loaded are remembered), and written back whole
// through the stamped writer: asked about when a row was changed, removed or added since.
class PrezziArticolo
{
public:
    struct Riga
    {
        QString listino;
        QString descrizioneListino;
        QString valuta; // the list's currency now; empty for the account currency
        QString descrizioneValuta;
        Valuta prezzo;
        Valuta sconto1;
        Valuta sconto2;
    };
    struct Listino
    {
        QString descrizione;
        QString valuta;
        QString descrizioneValuta;
    };
    enum class Esito { Salvato, Rinunciato, Errore };

    explicit PrezziArticolo(DatabaseAzienda &db)
        : m_db(db)
    {}

    // The item's rows in list order, stamped for the window; nullopt when the read failed
    // (the user has been told).
    std::optional<QList<Riga>> carica(const QString &articolo, qint32 tokenFinestra);
    // A list's description and currency; nullopt when the list is missing.
    std::optional<Listino> listino(const QString &numero);
    // Rewrites the item's rows from `righe` (lists whose number is not a non-zero number are
    // skipped; a list held twice is written once, with its last line). Rinunciato: another
    // window changed the rows since they were loaded (or since the user chose to overwrite
    // them, and was asked again) and the user chose to keep them; nothing was written.
    // Errore: the user has been told; nothing was written.
    Esito salva(const QString &articolo,
                const QString &descrizioneArticolo,
                const QList<Riga> &righe,
                qint32 tokenFinestra);

    // The price as the grid shows it: the list currency's decimals, or the company's price
    // decimals when the list has none.
    QString testoPrezzo(Valuta prezzo, const QString &valuta);

    QString titoloErrori = QStringLiteral("Prezzi di listino");

private:
    DatabaseAzienda &m_db;
    QString m_articoloLetto;
    MarcheRighe m_lette;
};
