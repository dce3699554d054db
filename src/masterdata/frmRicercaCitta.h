/*
 * A town picker dialog: the caller sets the archive path and the starting text, shows it, then
 * reads the chosen town.
 */
#pragma once

#include "masterdata/ArchivioBancheIT.h"

#include <QDialog>

#include <memory>

namespace Ui {
class frmRicercaCitta;
}

// "Ricerca città": the directory's towns from the typed beginning, each once.
class frmRicercaCitta final : public QDialog
{
    Q_OBJECT

public:
    explicit frmRicercaCitta(QWidget *parent = nullptr);
    ~frmRicercaCitta() override;

    QString NomeDB;
    QString TipoArchivio;
    void setStringaIniziale(const QString &testo) { m_iniziale = testo.trimmed(); }
    QString StringaFinale() const { return m_finale; }
    bool CaricaDati();

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void scegli();

    std::unique_ptr<Ui::frmRicercaCitta> ui;
    ArchivioBancheIT m_archivio;
    QString m_iniziale, m_finale;
    // Set at the first showing, so that a later show event does not open the archive and load the
    // list again.
    bool m_aperta = false;
};
