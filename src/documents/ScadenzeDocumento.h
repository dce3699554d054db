#pragma once

#include "core/Valuta.h"
#include "rules/GenerazioneScadenze.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

class DatabaseAzienda;
struct TestataDocumento;
struct TotaliDocumento;

// The payment terms, bank and due-date text of a document: what the header takes from a payment
// code or a bank, and the "Scadenze" text of 24-character blocks that prints read back.

// What choosing a payment code brings to the header.
struct PagamentoDocumento
{
    QString descrizione;
    Valuta speseIncasso; // company currency
    double sconto = 0;
    QString flagInizio; // "DF", "FM", "DD", "GF"
    QDate dataDiversaInizio;
    bool dataDiversa() const { return flagInizio == QLatin1String("DD"); }
};

enum class EsitoCodiceDocumento { Trovato, NonTrovato, Errore };

EsitoCodiceDocumento LeggiPagamentoDocumento(DatabaseAzienda &db, const QString &codice, PagamentoDocumento &p);
// A bank ([Banche Clienti] with agency " ") or one of its agencies.
EsitoCodiceDocumento LeggiBancaDocumento(DatabaseAzienda &db,
                                         const QString &banca,
                                         const QString &agenzia,
                                         QString &descrizione);

// One block of the text: an advance ("CO") or an instalment of the payment kind.
struct BloccoScadenza
{
    QString tipo;
    QDate data;
    Valuta importo;
    bool operator==(const BloccoScadenza &) const = default;
};

constexpr int LunghezzaBloccoScadenza = 24;

// The advances, then the instalments of the terms (none without terms): the calculator's
// instalments of the amount to pay, so they always add up to it.
QList<BloccoScadenza> BlocchiScadenze(const TestataDocumento &testata,
                                      const TotaliDocumento &totali,
                                      const std::optional<TerminiPagamento> &termini,
                                      const EsclusioniCliFor &esclusioni,
                                      int decimali);
QString TestoScadenze(const QList<BloccoScadenza> &blocchi);
// The blocks of a stored text. The two-digit year takes the century of the document date, or the
// next one when the date would otherwise fall before the document date.
QList<BloccoScadenza> LeggiTestoScadenze(const QString &testo, const QDate &dataDocumento);

// The document's text, with the messages of a missing payment code and of terms of "IV" or "SS"
// with one instalment (titled by `titolo`). A database error keeps the text built so far.
QString GeneraTestoScadenze(DatabaseAzienda &db,
                            const TestataDocumento &testata,
                            const TotaliDocumento &totali,
                            const QString &titolo);
