#pragma once

#include "core/Valuta.h"
#include "einvoice/LetturaFatturaRicevuta.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// One file of a folder of received e-invoices, with the summary of its first body when the file
// reads as an invoice.
struct VoceFatturaRicevuta
{
    QString nome;     // the file name
    QString percorso; // the file of the folder itself (never the extracted copy)
    QDateTime modifica;
    bool letta = false; // the invoice columns hold what the file says
    QString numero;
    QString data; // dd/mm/yyyy
    QString cedente;
    QString cessionario;
    Valuta importo;
};

// The files of a folder, by name. ".xml" and ".p7m" files are read through the one loader
// (attachments left out); any other file, and one that cannot be read, gives a row with its name
// and date only. An envelope that could not be extracted and a refused file add their message,
// once each, to `messaggi`. A folder that does not exist gives no row and no message.
QList<VoceFatturaRicevuta> CaricaFattureCartella(const QString &cartella,
                                                 const OpzioniLetturaFattura &opzioni,
                                                 QStringList &messaggi);
