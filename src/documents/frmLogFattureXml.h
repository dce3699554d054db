#pragma once

#include "controls/ui/DialogoBase.h"

#include <memory>

namespace Ui {
class frmLogFattureXml;
}
class QWidget;

// The e-invoice error log shown read-only in a window of the program, beside the window that
// wrote it; Esc or "Chiudi" closes it.
class frmLogFattureXml final : public DialogoBase
{
    Q_OBJECT

public:
    explicit frmLogFattureXml(QWidget *parent = nullptr);
    ~frmLogFattureXml() override;

    // Reads the file (UTF-8); false when it cannot be read.
    bool carica(const QString &file);
    QString testo() const;

private:
    std::unique_ptr<Ui::frmLogFattureXml> ui;
};

// The end of an export or of a batch of exports: with problems counted, the warning and the log
// in its window (modeless, deleted when closed); nothing otherwise.
void ChiudiLogErroriFattureXML(QWidget *proprietario, int errori, const QString &fileLog);

// The save dialog of an e-invoice file, opened on the proposed full name; empty when cancelled
// (the caller beeps and stops).
QString ChiediNomeFileXml(QWidget *proprietario, const QString &proposto);
