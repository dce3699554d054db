#pragma once

#include "controls/AnagraficaBase.h"
#include "core/ricerche/ScritturaMarcata.h"

#include <QList>
#include <QString>
#include <QStringList>

// The additional codes of items [Codici Aggiuntivi]: barcodes, suppliers' and customers' own
// codes and free codes, kept as one list per item and saved back as a whole.
class CodiciAggiuntivi : public AnagraficaBase
{
public:
    explicit CodiciAggiuntivi(DatabaseAzienda &db);

    struct Riga
    {
        int tipo = 1; // "Tipo Codice": the position in tipi() plus 1
        QString cliFor;
        QString codice;
        double quantita = 0;
        QString selezione;
        int indicatore = 0; // "Ind Prezzo Peso": 0 none, 1 price, 2 weight
    };

    // The code types and the price/weight indicators, in their lists' order.
    static QStringList tipi();
    static QStringList indicatori();
    // The special item codes are no additional codes.
    static bool riservato(const QString &codice);
    // The code with its EAN check digit: EAN-8 (7 or 8 characters) and EAN-13 (12 or 13);
    // empty for any other length.
    static QString conCheckDigit(const QString &codice, int tipo);

    // The uniqueness rule: a supplier's or customer's code is a duplicate of the same code of
    // the same party or of a code of another kind; any other code of any code at all.
    bool IsDuplicatoCodiceAgg(const QString &codice, int tipo, const QString &cliFor);

    // Every row of the item, in row order; their stamps are remembered for the item's save.
    QList<Riga> righe(const QString &articolo);
    // Replaces the item's list: the rows numbered from 0 in the given order, duplicates of
    // what the table holds dropped (their codes in `scartati`). One transaction; the list is
    // asked about, before anything is deleted, when its rows are no longer those righe() read
    // (or last saved; without either, when a row is not this window's).
    [[nodiscard]] Esito salvaLista(const QString &articolo,
                                   const QList<Riga> &righe,
                                   qint32 tokenFinestra,
                                   QStringList *scartati = nullptr);

    std::optional<std::pair<QString, QString>> descrizioniArticolo(const QString &articolo);
    std::optional<QString> ragioneSociale(const QString &cliFor, int tipo);

private:
    QString m_articoloLetto;
    MarcheRighe m_lette;
};
