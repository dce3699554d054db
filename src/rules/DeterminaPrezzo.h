#pragma once

#include <QDate>
#include <QString>

#include <array>
#include <optional>

class DatabaseAzienda;

// What price determination reads of an item record.
struct ArticoloPrezzo
{
    struct Fornitore
    {
        QString codice;
        QString codiceArticolo;
        QDate dataUltimoAcquisto; // invalid when Null
        double importoUltimoAcquisto = 0;
    };
    QString codice;
    double costoStandard = 0;
    double ultimoCostoAcquisto = 0;
    double penultimoCostoAcquisto = 0;
    double ricaricoStandard = 0;
    std::array<Fornitore, 4> fornitori;
};

// The item by its trimmed code; nullopt when missing.
std::optional<ArticoloPrezzo> LeggiArticoloPrezzo(DatabaseAzienda &db, const QString &codice);

// The proposed unit price of a row: the party's last price when the party is set to propose
// it, else by the price source letter ("P" list, "R" list plus mark-up, "U" last purchase
// cost, "S" standard cost); 0 when nothing applies.
double DeterminaPrezzo(DatabaseAzienda &db,
                       const ArticoloPrezzo &articolo,
                       const QString &listino,
                       const QString &fonte,
                       const QString &tipoCliFor,
                       const QString &codiceCliFor);

// The last purchase amount of the item for a supplier's slot, else the highest of the four.
double GetImportoUltimoAcquistoFornitore(DatabaseAzienda &db,
                                         const QString &articolo,
                                         const QString &tipoCliFor,
                                         const QString &codiceCliFor);
// The same of an item already read.
double ImportoUltimoAcquistoFornitore(const ArticoloPrezzo &articolo,
                                      const QString &tipoCliFor,
                                      const QString &codiceCliFor);
// The four supplier slots (codes trimmed); nullopt when the item is missing.
std::optional<std::array<ArticoloPrezzo::Fornitore, 4>> GetDatiFornitoriArticolo(DatabaseAzienda &db,
                                                                                 const QString &articolo);
// The slot with the latest purchase date; ties go to the later slot. Nullopt when missing.
std::optional<ArticoloPrezzo::Fornitore> GetUltimoFornitoreArticolo(DatabaseAzienda &db, const QString &articolo);
