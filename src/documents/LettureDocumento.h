#pragma once

#include "core/Valuta.h"
#include "documents/Documento.h"
#include "documents/TotaliDocumento.h"

#include <QString>
#include <QStringList>

class DatabaseAzienda;

// What prints, the e-invoice writer and exports ask of a document beyond its own fields: the
// destination's data, the declaration of intent, the validity note of e-invoiced documents, a
// few totals and the attachment list. Reads only; a missing row or a failed read gives the
// empty answer.

QString DescrDestinazione(DatabaseAzienda &db,
                          const QString &tipoCliFor,
                          const QString &codiCli,
                          const QString &codiDes);
QString TelefonoDestinazione(DatabaseAzienda &db,
                             const QString &tipoCliFor,
                             const QString &codiCli,
                             const QString &codiDes);
QString FaxDestinazione(DatabaseAzienda &db, const QString &tipoCliFor, const QString &codiCli, const QString &codiDes);
QString NazioneDestinazione(DatabaseAzienda &db,
                            const QString &tipoCliFor,
                            const QString &codiCli,
                            const QString &codiDes);

// The exemption data always come from the customers' registry, for supplier documents too.
QString CercaEsenzione(DatabaseAzienda &db, const TestataDocumento &t);
QString CercaEsenzioneProtocolloInt(DatabaseAzienda &db, const TestataDocumento &t);
bool NoStampaScadenze(DatabaseAzienda &db, const QString &codicePagamento);
QString GetNoteValiditaFE(DatabaseAzienda &db, const QString &tipoCliFor, const QString &codCliFor);

Valuta GetTotaleImpostaIva(const TotaliDocumento &totali);
Valuta GetTotaleSpese(const TestataDocumento &t);
// Gift rows (VAT codes of the 8 and 9 series) are left out.
Valuta CalcolaImponibileNettoOmaggi(const QList<RigaDocumento> &righe);

bool ExistsAllegato(const QStringList &allegati, const QString &nomeAllegato);
// 1-based; 0 when absent.
int GetIndiceAllegato(const QStringList &allegati, const QString &nomeAllegato);
