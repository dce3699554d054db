/*
 * Declares a dialog that is given its archive name, initial text and town before it is first
 * shown, and is asked for its result once accepted.
 */
#pragma once

#include "masterdata/ArchivioBancheIT.h"

#include <QDialog>

#include <memory>

namespace Ui {
class frmBancheIT;
}

// The ABI/CAB directory browser: the banks, and the branches of the chosen bank; OK hands back
// one line describing the branch.
class frmBancheIT final : public QDialog
{
    Q_OBJECT

public:
    explicit frmBancheIT(QWidget *parent = nullptr);
    ~frmBancheIT() override;

    QString NomeDB;
    void setStringaIniziale(const QString &testo);
    void setFiltroCittà(const QString &citta);
    // Empty until a branch has been chosen, so an empty text tells the caller that nothing was
    // picked.
    QString StringaFinale() const { return m_finale; }

    bool ApriArchivi();
    bool CaricaBanche(const QString &prefissoCodice, const QString &prefissoNome);
    bool CaricaAgenzie(const QString &abi);

protected:
    void showEvent(QShowEvent *e) override;

private:
    void InitGrdBanche();
    void InitGrdAgenzie();
    void selezioneBanca();
    void scegli();
    void errore(const QString &testo, const QString &suffisso = {});

    std::unique_ptr<Ui::frmBancheIT> ui;
    ArchivioBancheIT m_archivio;
    QList<ArchivioBancheIT::Banca> m_banche;
    QList<ArchivioBancheIT::Sportello> m_sportelli;
    // At most one of the two prefixes is filled at a time.
    QString m_prefissoCodice, m_prefissoNome, m_citta, m_finale;
    bool m_aperta = false;
};
