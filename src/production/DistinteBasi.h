#pragma once

#include "production/ArchivioRighe.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

// The bills of materials [Distinte basi] as the grid editor keeps them: one row per component,
// numbered from 1, the bill's own values on row 1 only.
class DistinteBasi : public ArchivioRighe
{
public:
    struct Riga
    {
        QString componente;
        QString descrizione, descrizione2; // from the item, never stored with the row
        QString unita;
        double quantita = 0;
        double ricarico = 0;
        QString tipoValorizzazione = QStringLiteral("S");
        QString tipoScarico = QStringLiteral("S");
        QString sfrido = QStringLiteral("N");
    };
    struct Testata
    {
        QString descrizioneAggiuntiva;
        QDate creazione, inizio, fine;
        QString scheda;
        double costoFisso = 0;
        double ricaricoGlobale = 0;
    };
    struct Articolo
    {
        QString descrizione, descrizione2, unita;
    };

    explicit DistinteBasi(DatabaseAzienda &db);

    // The rows of the bill last loaded, each with its item's descriptions ("N" for an empty
    // scrap flag).
    QList<Riga> righeDistinta();
    // Writes the bill; a component whose own bill reaches this one is refused inside the
    // save's transaction, under the hold on the bills (its path in `ciclo`, nothing written).
    [[nodiscard]] Esito salvaDistinta(const QString &codice,
                                      const Testata &testata,
                                      const QList<Riga> &righe,
                                      qint32 tokenFinestra,
                                      QString *ciclo = nullptr);

    // Only the bill's own values, on its row 1, after that row's stamp check (the tree editor's
    // save); a bill without rows writes nothing.
    [[nodiscard]] Esito salvaTestata(const QString &codice, const Testata &testata, qint32 tokenFinestra);

    // The path of the cycle a component would close in the bill ("" none; nullopt: the bills
    // could not be read, the error on the database).
    std::optional<QString> cicloComponente(const QString &distinta, const QString &componente);
    static QString messaggioCiclo(const QString &percorso);

    std::optional<Articolo> articolo(const QString &codice);
    static QList<ScritturaMarcata::Campo> campiTestata(const Testata &testata);
    // The price lists offered as value kinds: number and description, in key order.
    QList<QPair<QString, QString>> listini();
};
