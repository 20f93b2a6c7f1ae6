#include "Theme.h"

#include <QApplication>

void Theme::apply(QApplication& application)
{
    application.setStyleSheet(QStringLiteral(R"(
        QWidget { background: #12171c; color: #e9eef2; }
        QPushButton {
            background: #26313b; border: none; border-radius: 16px;
            font-size: 26pt; font-weight: 600; min-height: 56px; padding: 4px;
        }
        QPushButton:pressed { background: #3e7aa1; }
        QPushButton#callKey, QPushButton#callOnceKey, QPushButton#callTwiceKey { background: #1d7a3c; }
        QPushButton#callKey:pressed, QPushButton#callOnceKey:pressed, QPushButton#callTwiceKey:pressed { background: #2fb35c; }
        QPushButton#tone1750Key, QPushButton#tone2135Key { background: #7a4a14; }
        QPushButton#tone1750Key:pressed, QPushButton#tone2135Key:pressed { background: #c7781f; }
        QPushButton#contactsKey, QPushButton#callKey, QPushButton#callOnceKey, QPushButton#callTwiceKey,
        QPushButton#tone1750Key, QPushButton#tone2135Key, QPushButton#resetButton, QPushButton#saveButton,
        QPushButton#versionButton { font-size: 17pt; }
        QLabel#numbersLabel {
            background: #0a1a10; color: #7cf59a; border: 2px solid #1f3b2a; border-radius: 12px;
            padding: 10px 14px; min-height: 80px;
        }
        QLabel#cursorLabel { color: #7cf59a; font-size: 14pt; }
        QLabel#titleLabel { font-size: 30pt; font-weight: 700; }
        QLabel#descriptionLabel { font-size: 14pt; color: #9fb0bd; }
        QLabel { font-size: 14pt; }
        QSlider::groove:horizontal { height: 8px; background: #26313b; border-radius: 4px; }
        QSlider::sub-page:horizontal { background: #3e7aa1; border-radius: 4px; }
        QSlider::handle:horizontal { background: #e9eef2; width: 28px; margin: -10px 0; border-radius: 14px; }
        QTabWidget::pane { border: none; }
        QTabBar::tab { background: #1b2229; padding: 12px 0; font-size: 13pt; }
        QTabBar::tab:selected { color: #7cf59a; background: #222c35; }
    )"));
}
