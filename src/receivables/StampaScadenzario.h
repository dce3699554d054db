#pragma once

#include "printing/ParametriReport.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

class DatabaseAzienda;
class QObject;

// What the register print selects; an empty text or an invalid date sets no condition.
struct SelezioneScadenzario
{
    QString tipo = {}; // "C", "F" or empty for both
    QString daCodice = {}, aCodice = {};
    QString tipoEffetto = {}; // two letters, empty for all
    QDate daScadenza = {}, aScadenza = {}, daDataDoc = {}, aDataDoc = {};
    int stato = 0;         // 0 open or partly paid, 1 all
    int presentazione = 0; // 0 all, 1 "SC", 2 "IN", 3 "SB"
    QString bancaPresentazione = {}, agenziaPresentazione = {}, banca = {}, agenzia = {};
    QString daAgente = {}, aAgente = {}, daGruppo = {}, aGruppo = {};
    bool soloInsoluti = false;
    int ordine = 1;   // 0 counterpart code, 1 due date, 2 counterpart name
    int periodo = -1; // -1 all, 0 overdue ... 8 beyond 360 days
    QString sottoconto = {}, valuta = {};
};

// The due-date register print over a stored layout: one statement selects the instalments with
// their residual, its split into receivable and payable (in the account currency) and the
// period class of the due date, measured from one moment taken for the whole print.
namespace StampaScadenzario {

// The kinds of payment of the print's list, as "RD Rimessa diretta"; the code is the first two
// letters.
QStringList TipiPagamento();
QString GetDesTipoPagamento(const QString &codice);
QString GetDesTipoPagamentoBreve(const QString &codice);
// "Scaduto", "A 30 giorni", ... "Oltre 360 giorni" by class 0 to 8.
QString DescrizioneClasse(int classe);
// The period lists' entries: "Tutti", "Scaduto", "30 gg.", ... "Oltre".
QStringList Periodi();

IstruzioneReport istruzione(const SelezioneScadenzario &s, const QDateTime &adesso);
// "Stampa scadenzario per clifor.xml" for the orders by counterpart, else "Stampa scadenzario.xml".
QString layout(int ordine);
QString titolo(int ordine);
// Asks the destination and prints; false when cancelled or failed (the user has been told).
bool stampa(DatabaseAzienda &db, const SelezioneScadenzario &s, QObject *finestra);

} // namespace StampaScadenzario
