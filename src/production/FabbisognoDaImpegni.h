#pragma once

#include "production/GenerazioneODP.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

class DatabaseAzienda;

// A commitment found for the requirements list, with what its line shows. Number and series are
// kept as values: the line cuts them to six characters.
struct ImpegnoFabbisogno
{
    QString codiceCliente;
    QString ragioneSociale;
    qint64 numero = 0;
    QString serie;
    QDate data;
    QDate dataEvasione; // the commitment's "Data DDT"
    QString stato;      // "I" not fulfilled, "P" partly, "E" fulfilled

    // The list's fixed-pitch line of 74 characters.
    QString riga() const;
    // The customer code and the start of the name, as the line's first 20 characters show them.
    QString riferimento() const;
};

// A commitment row handed to the requirements list.
struct RigaDaImpegno
{
    QString articolo;
    double quantita = 0;
};

// Customer commitments as a source of the requirements list: the search, the rows of the chosen
// commitments and the job description that names them.
class FabbisognoDaImpegni
{
public:
    explicit FabbisognoDaImpegni(DatabaseAzienda &db);

    // The commitments of the selection in number order, each with its fulfilment state; fully
    // fulfilled ones only when `tutti`.
    std::optional<QList<ImpegnoFabbisogno>> Ricerca(const SelezioneImpegni &s, bool tutti);
    // The rows of one commitment in row order, the discount and note rows ("-D", "-M") left out;
    // a Null quantity is 0.
    std::optional<QList<RigaDaImpegno>> CaricaRigheImpegno(qint64 numero, const QString &serie);
    // "Impegno n. 5 del 01/03/2025 rif.C00001 Cliente,Impegno n. 7/B del ..." for the chosen
    // commitments in list order.
    static QString DescrizioneCommessa(const QList<ImpegnoFabbisogno> &scelti);

private:
    DatabaseAzienda &m_db;
};
