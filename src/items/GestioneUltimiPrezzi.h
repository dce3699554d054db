#pragma once

#include "controls/AnagraficaBase.h"

#include <QList>
#include <QString>
#include <QVariantList>

#include <optional>

// The last prices [Ultimi prezzi], one record per party kind ("C" customer, "F" supplier),
// party and item, kept by the documents and corrected here by hand. The window types the item
// code; the kind and the party are the other parts of the key (impostaAltreChiavi).
class GestioneUltimiPrezzi : public AnagraficaBase
{
public:
    explicit GestioneUltimiPrezzi(DatabaseAzienda &db);

    // The key of a party kind and code: the kind's upper-cased first letter, the code in six
    // digits ("" when it is worth 0).
    static QString letteraTipo(const QString &tipo) { return tipo.trimmed().left(1).toUpper(); }
    static QString codiceCliFor(const QString &testo);
    void impostaCliFor(const QString &tipo, const QString &codice);

    // One row of an item's list, every party of both kinds in party-code order.
    struct Riga
    {
        QString tipo;
        QString codice;
        QString ragioneSociale;
        double ultimoPrezzo = 0;
        QVariant dataUltimo;
        double ultimoSconto1 = 0;
        double ultimoSconto2 = 0;
        double penultimoPrezzo = 0;
        QVariant dataPenultimo;
        double penultimoSconto1 = 0;
        double penultimoSconto2 = 0;
    };
    std::optional<QList<Riga>> elencoArticolo(const QString &articolo);

    // Names shown beside the codes; nullopt when missing.
    std::optional<QString> ragioneSociale(const QString &tipo, const QString &codice);
    std::optional<QString> descrizioneArticolo(const QString &codice);

private:
    std::optional<QString> descrizione(const QString &sql, const QVariantList &valori);
};
