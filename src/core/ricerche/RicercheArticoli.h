/*
 * Declares free functions that read one item's data from the company database. The caller passes
 * the open DatabaseAzienda and an item code at each call, and the declarations hold no state
 * between calls. Most return the value itself, so a missing item and an item with an empty, zero
 * or false value look the same to the caller; EsisteArticolo tells the two cases apart. The
 * functions that fill reference parameters return a bool beside them.
 */
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

class DatabaseAzienda;

// Keyed lookups of items ([Anagrafica Articoli], [Descrizioni Lingua Articoli]) by the trimmed
// item code. A code no item has gives the missing result: empty text, 0, False, "1" for
// GetMoltiplicatore, an empty text (not 0) for GetCostoStandardArticolo.
bool EsisteArticolo(DatabaseAzienda &db, const QString &codice);
QString GetDescrizioneArticolo(DatabaseAzienda &db, const QString &codice);
QString GetDescrizioneArticolo2(DatabaseAzienda &db, const QString &codice);
QString GetDescrizioneEstesa(DatabaseAzienda &db, const QString &codice);
QString GetNoteArticolo(DatabaseAzienda &db, const QString &codice);
QString GetUnitaMisura(DatabaseAzienda &db, const QString &codice);
QString GetUnitaMisura2(DatabaseAzienda &db, const QString &codice);
// The multiplier comes back as text, so convert it before doing arithmetic. The missing result "1"
// leaves a product as it was: 12 times 1 is still 12.
QString GetMoltiplicatore(DatabaseAzienda &db, const QString &codice);
QString GetCodiceIvaArticolo(DatabaseAzienda &db, const QString &codice);
QString GetContropartitaCostoArticolo(DatabaseAzienda &db, const QString &codice);
QString GetContropartitaRicavoArticolo(DatabaseAzienda &db, const QString &codice);
QString GetCodiceGruppoArticolo(DatabaseAzienda &db, const QString &codice);
QString GetCodiceSottogruppoArticolo(DatabaseAzienda &db, const QString &codice);
QString GetCodiceLineaArticolo(DatabaseAzienda &db, const QString &codice);
QString GetCodiceStatisticoArticolo(DatabaseAzienda &db, const QString &codice);
QString GetLibero10Articolo(DatabaseAzienda &db, const QString &codice);
// A QVariant, so that the empty text of a missing item can be told from a cost of 0; converting it
// straight to a number loses that difference.
QVariant GetCostoStandardArticolo(DatabaseAzienda &db, const QString &codice);
double GetUltimoCostoAcquisto(DatabaseAzienda &db, const QString &codice);
double GetPenultimoCostoAcquisto(DatabaseAzienda &db, const QString &codice);
double GetPrezzoMinimoVendita(DatabaseAzienda &db, const QString &codice);
double GetPezziConfezioneArticolo(DatabaseAzienda &db, const QString &codice);
// Returns float where the other numeric lookups return double; a value such as 0.1 widened from
// float does not equal the double 0.1, so avoid exact comparisons.
float GetRicaricoStandard(DatabaseAzienda &db, const QString &codice);
bool IsGestioneLotti(DatabaseAzienda &db, const QString &codice);
bool IsRichiediQuantitaBarcode(DatabaseAzienda &db, const QString &codice);
bool GetCostiAcqRifLavoraz(DatabaseAzienda &db, const QString &codice);
bool IsArticoloSuInventario(DatabaseAzienda &db, const QString &codice);
QString GetChiaveGruppoSottogruppoArticolo(DatabaseAzienda &db, const QString &codice);
QString GetGruppoSottogruppoArticolo(DatabaseAzienda &db, const QString &codice);
QString GetCodiceArticoloFornitore(DatabaseAzienda &db, const QString &codice, const QString &fornitore);
// Type and value come back through two references, so pass two distinct variables.
bool GetCodiceTipoValoreArticolo(DatabaseAzienda &db, const QString &codice, QString &tipo, QString &valore);
// The ten free fields "Libero1" to "Libero10" in order.
bool GetCampiLiberiArticolo(DatabaseAzienda &db, const QString &codice, QStringList &liberi);

// Descriptions in another language: item code trimmed, language code as passed.
QString GetDescrizione1LinguaArticolo(DatabaseAzienda &db, const QString &codice, const QString &lingua);
QString GetDescrizione2LinguaArticolo(DatabaseAzienda &db, const QString &codice, const QString &lingua);
