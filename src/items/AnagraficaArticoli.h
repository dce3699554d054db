#pragma once

#include "controls/AnagraficaBase.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>
#include <utility>

// The items [Anagrafica Articoli] with what the item window keeps beside each: its prices in
// every price list ([Prezzi Di Listino]) and its descriptions in nine languages
// ([Descrizioni Lingua Articoli]). An item and those rows are saved and deleted together.
class AnagraficaArticoli : public AnagraficaBase
{
public:
    explicit AnagraficaArticoli(DatabaseAzienda &db);

    // Item codes are upper case and never hold an apostrophe or a per-cent sign (SQL texts
    // and LIKE patterns of other programs sharing the database rely on it).
    static QString formattaCodice(const QString &testo);
    static bool caratteriValidi(const QString &codice);

    // What a new item takes from the company record.
    struct Predefiniti
    {
        QString unita;
        QString scaglione;
        QString codiceIva;
        QString contropartitaCosto;
        QString contropartitaRicavo;
        int lunghezzaDesEstesa = 0;
        double ricarico = 0;
    };
    Predefiniti predefiniti();

    // A row of the prices grid, as display texts.
    struct Prezzo
    {
        QString listino;
        QString descrizioneListino;
        QString valuta;
        QString descrizioneValuta;
        QString prezzo;
        QString sconto1;
        QString sconto2;
    };
    // With the window's token the item's price rows are stamped for the window as they are
    // read, as the item row is: a later save of them from another window is then noticed.
    QList<Prezzo> prezzi(const QString &codice, std::optional<qint32> tokenFinestra = std::nullopt);
    // The list's description and currency, for the entry fields; nullopt for a missing list.
    std::optional<Prezzo> listino(const QString &numero);
    // A price as the grid shows it: the decimals of the list's currency (the company's price
    // decimals for a list in the account currency).
    QString testoPrezzo(double prezzo, const QString &valuta);
    int decimaliPrezzo(const QString &valuta);

    // The nine languages' two lines, language 1 first.
    struct Lingua
    {
        QString descrizione1;
        QString descrizione2;
    };
    static constexpr int NumeroLingue = 9;
    QList<Lingua> lingue(const QString &codice);

    // Writes the item, then replaces its price and language rows, all in one transaction
    // through the stamped writer. Another window's stamp on the item, or price rows changed,
    // removed or added since prices() loaded them, are asked about before anything is written:
    // a refusal leaves every row as it was.
    [[nodiscard]] Esito salvaArticolo(const QString &codice,
                                      const QVariantMap &valori,
                                      const QList<Prezzo> &prezzi,
                                      const QList<Lingua> &lingue,
                                      qint32 tokenFinestra);
    // The item with its prices and additional codes; language rows, stock and movements stay.
    [[nodiscard]] bool elimina(const QString &codice) override;

    // A copy of the item with its prices under a new code (language rows and additional codes
    // are not copied).
    [[nodiscard]] bool duplica(const QString &origine, const QString &destinazione);

    // Descriptions that the code fields of the window show.
    std::optional<QString> descrizioneGruppo(const QString &gruppo);
    std::optional<QString> descrizioneSottogruppo(const QString &gruppo, const QString &sottogruppo);
    std::optional<QString> descrizioneLinea(const QString &linea);
    std::optional<QString> ragioneSocialeFornitore(const QString &fornitore);
    std::optional<std::pair<QString, QString>> descrizioniArticolo(const QString &codice);
    std::optional<std::pair<QString, double>> codiceIva(const QString &codice);

private:
    static QList<QList<ScritturaMarcata::Campo>> righePrezzi(const QVariantMap &valori, const QList<Prezzo> &prezzi);
    bool marcaPrezzi(const QString &codice, qint32 token);
    bool scriviLingue(const QString &codice, const QList<Lingua> &lingue);
    std::optional<QVariantMap> riga(const QString &sql, const QVariantList &valori);

    // The price rows the window loaded (prezzi() with a token), for the save to compare.
    QString m_articoloPrezzi;
    MarcheRighe m_prezziLetti;
};
