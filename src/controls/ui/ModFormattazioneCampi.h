#pragma once

#include <QString>

class QWidget;

// The field procedures every window calls from its fields' focus and key events, working on
// any field kind through its text box (line edits, combos, the program's own controls).
void GotFocus_Campo(QWidget* campo);
void GotFocus_CampoTrim(QWidget* campo, bool soloDestra);
void GotFocus_TestoTrim(QWidget* campo);
void GotFocus_Evidenzia(QWidget* campo);
void GotFocus_Evidenzia2(QWidget* campo);
void GotFocus_Evidenzia3(QWidget* campo);
void GotFocus_SalvaValore(QWidget* campo);
void GotFocus_ControlloAttivo(QWidget* controllo);

void LostFocus_Campo(QWidget* campo, bool soloDestra = false);
void LostFocus_Testo(QWidget* campo);
void LostFocus_Intero(QWidget* campo);
bool LostFocus_CampoInvariato(QWidget* campo);
bool CampoInvariato(QWidget* campo);
void AzzeraValoreCampoSalvato();

// Decimal entry in a plain text field: leaving it (two and three decimals).
void LostFocus_Valuta(QWidget* campo);
void LostFocus_Quantita(QWidget* campo);

QString testoCampo(const QWidget* campo);
void impostaTestoCampo(QWidget* campo, const QString& testo);
