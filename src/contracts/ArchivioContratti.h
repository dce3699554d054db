#pragma once

#include "controls/AnagraficaBase.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// One extra row of a periodic contract, as typed values.
struct RigaContratto
{
    QDate dataInserimento;
    QString articolo, descrizione, descrizione2, unitaMisura;
    double quantita = 0, prezzo = 0;
    QString iva, contropartita;
    int stato = 0; // 0 to invoice once, 1 invoiced, 2 to invoice every time

    bool operator==(const RigaContratto &) const = default;
};

// What a contract line takes from an item.
struct ArticoloContratto
{
    QString descrizione, descrizione2, unitaMisura, contropartita;
    double prezzo = 0; // the customer's price, as a row of a sale proposes it
};

// The contract window's engine: a contract is keyed by its code (typed in the key field) and its
// customer (the other key). The rows go with the header: written in its save transaction in
// place of the stored ones, numbered from 1 in the grid's order, and deleted with it, so a code
// used again never shows the rows of a contract deleted before.
class ArchivioContratti : public AnagraficaBase
{
public:
    explicit ArchivioContratti(DatabaseAzienda &db);

    static QString formattaCodice(const QString &testo) { return testo.trimmed().toUpper(); }

    void impostaCliente(const QString &cliente) { impostaAltreChiavi({cliente.trimmed()}); }
    QString cliente() const { return altreChiavi().value(0).trimmed(); }

    // The rows of a contract in their order; nullopt when the read failed. What is read is
    // what the window holds: a row it saves unchanged keeps the state the invoicing gave it since.
    std::optional<QList<RigaContratto>> leggiRighe(const QString &codice, const QString &cliente);
    // The item with the price it has for the customer; nullopt when the archive lacks it (or
    // the read failed: see the database's last error).
    std::optional<ArticoloContratto> articolo(const QString &codice, const QString &cliente);

    // What the next save writes as the contract's rows.
    void impostaRighe(const QList<RigaContratto> &righe) { m_righe = righe; }
    // The contract and its rows, in one transaction.
    [[nodiscard]] bool elimina(const QString &chiave) override;

protected:
    bool dopo_scrittura(const QVariantList &chiave, const QVariantMap &valori) override;

private:
    bool cancellaRighe(const QString &codice, const QString &cliente);
    std::optional<QList<RigaContratto>> righeSalvate(const QString &codice, const QString &cliente);

    QList<RigaContratto> m_righe;
    // The rows as the window read them, under their key (code, customer).
    QStringList m_chiaveLette;
    QList<RigaContratto> m_lette;
};
