#!/usr/bin/env python3
"""Checks the shipped locale table (text/statics/locale<N>) for translation mistakes.

Usage: tools/locale/check_locale.py [TABLE.json]

Without an argument the table is found the way the game finds it: the version of
"locale" in assets/resources/text/statics/versions.json, or, while that document
does not exist yet, the one locale<N>.json file in that folder.

Errors (exit code 1):
  - the file is not UTF-8, has a byte-order mark, or is not valid JSON;
  - the root is not an array of objects, or a row has a bad or repeated id or key;
  - a row misses a language column, a column is not text, or it is empty;
  - a row carries a member that the table's record does not have;
  - the placeholders ({0}, {1:00}, ...) differ between the languages of a row,
    or a text holds a brace that is not part of a placeholder;
  - a language column is identical to the English one, unless ALLOW_SAME_AS_EN
    says that this is right for that key;
  - a text starts or ends with white space, unless ALLOW_EDGE_SPACE lists it;
  - a key that the game's screens look up is missing, or an extra key does not
    start with "UI_";
  - a Korean text that the game's design fixes word for word differs from it.
Warnings (reported, exit code unchanged): captions that look too long for a
button, and titles that the game upper-cases holding a letter whose upper case
is more than one letter.
"""

import json
import re
import sys
from pathlib import Path

# Field order of the table's record (the writing order of every row).
LANGUAGES = ["en", "ko", "ja", "de", "fr", "es", "th", "id_", "zh_simp", "zh_trad"]
CJK = {"ja", "zh_simp", "zh_trad"}
KNOWN_MEMBERS = {"id", "key", "value", *LANGUAGES}

# Every key that the game's screens look up by name.
REQUIRED_KEYS = [
    "AD_REWARD_TITLE", "AD_REWARD_CONTENTS", "AD_REWARD_LABEL_OK",
    "COLLECTION_TITLE",
    "DAILYBONUS_NOTICE", "DAILYBONUS_OK", "DAILYBONUS_DONE",
    "EMAIL_SUBJECT", "EMAIL_BODY",
    "ENJOY_TITLE", "ENJOY_CONTENTS", "ENJOY_NO", "ENJOY_YES",
    "EXTRA_BONUS", "EXTRA_BONUS_DOUBLE",
    "ITEM_DESCRIPTION_1", "ITEM_DESCRIPTION_2", "ITEM_DESCRIPTION_3",
    "LANGUAGE_TITLE", "LANGUAGE_BTN_LABEL_OK", "LANGUAGE_OK",
    "LANGUAGE_EN", "LANGUAGE_KO", "LANGUAGE_JA", "LANGUAGE_ZH_SIMP", "LANGUAGE_ZH_TRAD",
    "LANGUAGE_DE", "LANGUAGE_FR", "LANGUAGE_ES", "LANGUAGE_TH", "LANGUAGE_ID",
    "LOCAL_NOTIFICATION_TITLE", "LOCAL_NOTIFICATION_BODY",
    "MAIN_TITLE",
    "OPTION_TITLE", "OPTION_RATE", "OPTION_CONTACT", "OPTION_SFX", "OPTION_BGM",
    "OPTION_LOGIN", "OPTION_LOGOUT", "OPTION_SHARE_BODY",
    "QUIT_CONTENTS", "QUIT_QUIT", "QUIT_CANCEL",
    "RATEUS_CONTENTS", "RATEUS_LATER", "RATEUS_RATE",
    "TIMEOUT_TITLE", "TIMEOUT_CONTENTS",
    "TUTORIAL_TITLE", "TUTORIAL_CONTENTS",
    *[f"BREAD_NAME_{i}" for i in range(1, 9)],
]

ALL = frozenset(LANGUAGES[1:])
# Where a column may equal the English one, and why.
ALLOW_SAME_AS_EN = {
    # The game's name is a brand and stays in Latin letters in every language.
    "MAIN_TITLE": ALL,
    # A language picker names each language in its own words, whatever the current one.
    **{f"LANGUAGE_{c}": ALL for c in
       ["EN", "KO", "JA", "ZH_SIMP", "ZH_TRAD", "DE", "FR", "ES", "TH", "ID"]},
    # "OK" is the usual button word in these languages.
    "DAILYBONUS_OK": frozenset({"ja", "de", "fr"}),
    "LANGUAGE_OK": frozenset({"ja", "de", "fr", "id_"}),
    "UI_OK": frozenset({"ja", "de", "fr", "id_"}),
    # Loanwords that these languages' game screens use as they are.
    "UI_COMBO": frozenset({"de", "fr", "es"}),
    "UI_MAX": frozenset({"ko", "ja", "de", "fr"}),
    "UI_LEVEL": frozenset({"id_"}),
    "UI_NAME": frozenset({"de"}),
    "UI_SHOP": frozenset({"de"}),
    # The Korean screens show these texts in Latin letters, exactly as written.
    "UI_BEST_SCORE_FORMAT": frozenset({"ko"}),
    "UI_LEVEL_FORMAT": frozenset({"ko"}),
    "UI_SHEET_ROW": frozenset({"ko"}),
    # The score unit as the result screen writes it; Japanese screens use it too.
    "UI_POINTS_FORMAT": frozenset({"ko", "ja"}),
}

# Texts whose leading or trailing space is part of the fixed wording.
ALLOW_EDGE_SPACE = {("UI_RANKING_LOADING", "ko")}

# Korean wording that the game's design fixes (bread names, the lobby's fixed texts).
FIXED_KO = {
    "BREAD_NAME_1": "베리는 목욕중",
    "BREAD_NAME_2": "소라와 빵의 동행",
    "BREAD_NAME_3": "딸기와 비타민",
    "BREAD_NAME_4": "초코는 머핀",
    "BREAD_NAME_5": "메론맛 쿠키",
    "BREAD_NAME_6": "숏다리 딸기치즈",
    "BREAD_NAME_7": "무한의 햄버거",
    "BREAD_NAME_8": "크림듬뿍 케이크",
    "UI_OK": "확인",
    "UI_NOTICE": "알림",
    "UI_CLAIM": "받기",
    "UI_LOADING": "로딩중...",
    "UI_ANONYMOUS": "비공개",
    "UI_RANK_OUT": "순위권 밖",
    "UI_RANK_FORMAT": "{0}위",
    "UI_RANK_FORMAT_LINES": "순위\n{0}위",
    "UI_WEEK_TIME_LEFT": "남은시간 {0}:{1}:{2}",
    "UI_WEEK_TIME_LEFT_DAYS": "남은시간 {0}일 {1}:{2}:{3}",
    "UI_SECONDS": "{0}초",
    "UI_RANKING_LOADING": "랭킹 정보를 불러오는 중입니다. ",
    "UI_ENTER_NAME": "기록을 확인하려면 이름을 입력해 주세요.",
    "UI_COMBO_COUNT": "콤보 {0}회",
    "UI_COIN_GAIN": "+{0} 코인",
    "UI_COIN_AMOUNT": "코인 {0}개",
    "UI_BEST_SCORE_FORMAT": "BEST : {0} pt",
    "UI_LEVEL_FORMAT": "LV. {0}",
    "UI_SCORE_PER_PIECE": "점수 획득 +{0}",
    "UI_SCORE_PER_PIECE_NEXT": "점수 획득 +{0} -> +{1}",
    "UI_NEW_CARDS_IN": "새로운 카드까지 {0}:{1}:{2}",
    "UI_LEVELUP_READY": "레벨업 가능",
    "UI_GIFT_PICK_FIRST": "아직 보상을 선택하지 않았습니다.\n보상을 선택해 주세요.",
    "UI_HALL_OF_FAME_LINE": "{0}위 {1}\n{2}",
    "UI_SHARE_TITLE": "Morvale 주간 순위",
    "UI_SHARE_RANK_LINE": "{0}등: {1} ({2}pt)",
    "UI_MAIL_USER_INFO": "유저 정보 : {0}",
    "UI_SHEET_ROW": ": {0} pt  x  {1}",
    "UI_POINTS_FORMAT": "{0} pt",
}

# Button captions: a warning when a column runs much longer than the English one.
CAPTION_KEYS = {
    "AD_REWARD_LABEL_OK", "DAILYBONUS_OK", "DAILYBONUS_DONE", "ENJOY_NO", "ENJOY_YES",
    "EXTRA_BONUS", "EXTRA_BONUS_DOUBLE", "LANGUAGE_OK", "OPTION_RATE", "OPTION_CONTACT",
    "OPTION_SFX", "OPTION_BGM", "OPTION_LOGIN", "OPTION_LOGOUT", "QUIT_QUIT",
    "QUIT_CANCEL", "RATEUS_LATER", "RATEUS_RATE",
    "UI_PLAY", "UI_START", "UI_OK", "UI_CANCEL", "UI_CLOSE", "UI_RETRY", "UI_HOME",
    "UI_RESUME", "UI_CONTINUE", "UI_BUY", "UI_EQUIP", "UI_EQUIPPED", "UI_UPGRADE",
    "UI_WATCH_VIDEO", "UI_FREE", "UI_CLAIM", "UI_SHARE", "UI_LEFT", "UI_RIGHT",
    "UI_ON", "UI_OFF", "UI_HELP", "UI_GO", "UI_READY", "UI_MAX",
}
# Titles that the game shows upper-cased.
UPPER_CASED_KEYS = {
    "MAIN_TITLE", "ENJOY_TITLE", "RATEUS_CONTENTS", "TIMEOUT_TITLE", "AD_REWARD_TITLE",
    "COLLECTION_TITLE", "TUTORIAL_TITLE", "OPTION_TITLE", "LANGUAGE_TITLE",
}

KEY_PATTERN = re.compile(r"^[A-Z][A-Z0-9_]*$")
# A composite-format item: index, optional alignment, optional format text.
PLACEHOLDER = re.compile(r"\{(\d+)(,-?\d+)?(:[^{}]*)?\}")


def placeholders(text):
    return sorted(set(m.group(0) for m in PLACEHOLDER.finditer(text)))


def stray_brace(text):
    rest = PLACEHOLDER.sub("", text)
    return "{" in rest or "}" in rest


def caption_too_long(lang, text, en):
    if lang in CJK or lang == "ko":
        return len(text) > max(6, len(en))
    return len(text) > max(14, round(len(en) * 1.8))


def find_table(repo):
    statics = repo / "assets" / "resources" / "text" / "statics"
    versions = statics / "versions.json"
    if versions.exists():
        doc = json.loads(versions.read_text(encoding="utf-8"))
        if isinstance(doc, dict) and "locale" in doc:
            try:
                version = int(doc["locale"])
            except (TypeError, ValueError):
                version = 0
            return statics / f"locale{version}.json"
    found = sorted(statics.glob("locale[0-9]*.json"))
    if len(found) != 1:
        sys.exit(f"cannot tell which locale table to check: {[p.name for p in found]}")
    return found[0]


def check(path):
    errors, warnings = [], []
    raw = path.read_bytes()
    if raw.startswith(b"\xef\xbb\xbf"):
        errors.append("file starts with a byte-order mark")
    try:
        table = json.loads(raw.decode("utf-8"))
    except UnicodeDecodeError as e:
        return [f"not UTF-8: {e}"], warnings, 0
    except json.JSONDecodeError as e:
        return [f"not valid JSON: {e}"], warnings, 0
    if not isinstance(table, list):
        return ["root is not a JSON array"], warnings, 0

    ids, keys = set(), set()
    for n, row in enumerate(table):
        where = f"row {n}"
        if not isinstance(row, dict):
            errors.append(f"{where}: not a JSON object")
            continue
        key = row.get("key")
        if isinstance(key, str):
            where = f"{key}"
        row_id = row.get("id")
        if not isinstance(row_id, int) or isinstance(row_id, bool) or row_id <= 0:
            errors.append(f"{where}: id {row_id!r} is not a whole number above 0")
        elif row_id in ids:
            errors.append(f"{where}: id {row_id} is used twice")
        else:
            ids.add(row_id)
        if not isinstance(key, str) or not KEY_PATTERN.match(key):
            errors.append(f"{where}: key {key!r} is not an upper-case text key")
            continue
        if key in keys:
            errors.append(f"{where}: key is used twice")
        keys.add(key)
        for member in row:
            if member not in KNOWN_MEMBERS:
                errors.append(f"{where}: unknown member {member!r}")

        texts = {}
        for lang in LANGUAGES:
            text = row.get(lang)
            if not isinstance(text, str):
                errors.append(f"{where}.{lang}: missing or not text")
            elif not text.strip():
                errors.append(f"{where}.{lang}: empty")
            else:
                texts[lang] = text
        if "en" not in texts:
            continue
        en = texts["en"]
        want = placeholders(en)
        allowed_same = ALLOW_SAME_AS_EN.get(key, frozenset())
        for lang, text in texts.items():
            if placeholders(text) != want:
                errors.append(f"{where}.{lang}: placeholders {placeholders(text)} "
                              f"differ from English {want}")
            if stray_brace(text):
                errors.append(f"{where}.{lang}: brace outside a placeholder")
            if text != text.strip() and (key, lang) not in ALLOW_EDGE_SPACE:
                errors.append(f"{where}.{lang}: leading or trailing white space")
            if lang != "en" and text == en and lang not in allowed_same:
                errors.append(f"{where}.{lang}: same as English ({en!r})")
            if key in CAPTION_KEYS and lang != "en" and caption_too_long(lang, text, en):
                warnings.append(f"{where}.{lang}: caption {text!r} may not fit "
                                f"(English {en!r})")
            if key in UPPER_CASED_KEYS and "ß" in text:
                warnings.append(f"{where}.{lang}: 'ß' in an upper-cased title")
        if key in FIXED_KO and texts.get("ko") != FIXED_KO[key]:
            errors.append(f"{where}.ko: {texts.get('ko')!r} differs from the fixed "
                          f"wording {FIXED_KO[key]!r}")

    for key in REQUIRED_KEYS:
        if key not in keys:
            errors.append(f"{key}: missing")
    for key in sorted(keys - set(REQUIRED_KEYS)):
        if not key.startswith("UI_"):
            errors.append(f"{key}: extra keys must start with UI_")
    for key in sorted(set(FIXED_KO) - keys):
        errors.append(f"{key}: missing (its Korean wording is fixed)")
    for key in sorted(set(ALLOW_SAME_AS_EN) - keys):
        warnings.append(f"{key}: allow-listed but not in the table")
    return errors, warnings, len(table)


def main(argv):
    repo = Path(__file__).resolve().parents[2]
    path = Path(argv[1]) if len(argv) > 1 else find_table(repo)
    errors, warnings, rows = check(path)
    for w in warnings:
        print(f"warning: {w}")
    for e in errors:
        print(f"error: {e}")
    extra = 0
    if rows:
        extra = rows - len(REQUIRED_KEYS)
    status = "FAILED" if errors else "OK"
    print(f"{path.name}: {rows} rows ({len(REQUIRED_KEYS)} game keys, {extra} UI_ keys), "
          f"{len(LANGUAGES)} languages, {len(errors)} errors, {len(warnings)} warnings: {status}")
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
