/*
 * Checks how Shift-JIS characters are sorted into school grades and kanji classes. Tables are
 * built afresh by the builtTable helpers and handed to the per-character lookups, whose answers
 * are compared with hand-written cases, with totals for each grade and with the differences
 * between the 1989 and 2020 allocations. The per-character functions then serve as the reference
 * for the precomputed pair tables: ofPair feeds them every two-byte code and turns their error
 * into the marker that those tables store. The tests share no table, so they can run in any order.
 */
#include "kanji/gradeTable.h"

#include "host/runTimeError.h"
#include "testutil.h"
#include "text/sjis.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <set>

namespace {

using kanji::NotKanji;

// Builds from the list sizes alone, without naming a kind. The result must equal the Year1989
// table, which CountsPerGradeOfEachAllocation checks.
kanji::GradeTable builtTable() {
  kanji::GradeTable Table;
  kanji::buildGradeTable(Table, kanji::GradeListSizes);
  return Table;
}

// What Classify (kanjiGrade or kanjiClass) gives the two bytes of a pair
// code, InvalidTrail where it raises error 5: the value a pair lookup holds.
int ofPair(int (*Classify)(const kanji::GradeTable&, std::string_view),
           const kanji::GradeTable& Table, int Code) {
  // High byte first, as in the text: code 0x889F becomes the bytes 0x88 0x9F. Codes below 0x100
  // still make a pair, with a zero first byte.
  const char Pair[2] = {static_cast<char>(Code >> 8), static_cast<char>(Code)};
  try {
    // The explicit length matters because Pair has no terminator and either byte may be zero.
    return Classify(Table, std::string_view(Pair, 2));
  } catch (const text::RunTimeError&) {
    return kanji::InvalidTrail;
  }
}

TEST(KanjiGrade, GradeCodesOfCharacters) {
  const kanji::GradeTable Table = builtTable();
  struct Case {
    std::string Character;
    int Want;
    const char* Name;
  };
  // Characters with escapes are raw Shift-JIS bytes; the rest pass through testutil::sjis. The
  // rows pin four kinds of answer: 1 to 6 for a listed kanji, 0 for a level 1 kanji in no grade, 7
  // for a kanji of level 2 or the IBM extensions, and NotKanji for everything else, including
  // unassigned and user-defined codes.
  const Case Cases[] = {
      {testutil::sjis("一"), 1, "first of grade 1"},
      {testutil::sjis("論"), 6, "last of grade 6"},
      {testutil::sjis("圧"), 5, "first of grade 5"},
      {testutil::sjis("領"), 5, "last of grade 5"},
      {testutil::sjis("漢"), 3, "grade 3"},
      {testutil::sjis("亜"), 0, "first level 1 kanji, in no grade"},
      {testutil::sjis("腕"), 0, "last level 1 kanji, in no grade"},
      {testutil::sjis("憂"), 0, "level 1, in no grade"},
      {testutil::sjis("暁"), 0, "level 1, in no grade"},
      {testutil::sjis("弌"), 7, "first level 2 kanji"},
      {testutil::sjis("熙"), 7, "last level 2 kanji"},
      {"\x98\x73", NotKanji, "unassigned code between the levels"},
      {"\xED\x40", 7, "NEC-selected IBM extension, JIS row 0x79"},
      {"\xFB\xFC", 7, "IBM extension kanji 髙"},
      {"\xFA\x5C", 7, "first IBM extension kanji"},
      {"\xFC\x4B", 7, "last IBM extension kanji"},
      {"\xFA\x5B", NotKanji, "IBM extension symbol"},
      {"\xF0\x40", NotKanji, "user-defined character"},
      {"\xFC\x4C", NotKanji, "past the IBM extension kanji"},
      {testutil::sjis("　"), NotKanji, "full-width space"},
      {testutil::sjis("０"), NotKanji, "full-width digit"},
      {testutil::sjis("あ"), NotKanji, "hiragana"},
      {testutil::sjis("ア"), NotKanji, "katakana"},
      {testutil::sjis("々"), NotKanji, "iteration mark"},
      {testutil::sjis("ｱ"), NotKanji, "half-width katakana"},
      {"A", NotKanji, "ASCII"},
      {"\r", NotKanji, "carriage return"},
      {"\x88", NotKanji, "a lone lead byte is a one-byte character"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(kanji::kanjiGrade(Table, C.Character), C.Want);
  }
}

// Empty input and a lead byte with an impossible trail byte raise the error. Shift-JIS trail bytes
// run from 0x40 to 0x7E and from 0x80 to 0xFC, so 0x0A, 0x3F, 0x7F and 0xFD each fall just outside
// or in the gap. A lead byte standing alone is not malformed; GradeCodesOfCharacters expects
// NotKanji for it.
TEST(KanjiGrade, MalformedCharactersAreError5) {
  const kanji::GradeTable Table = builtTable();
  for (std::string Bad : {std::string(), std::string("\x88\x0A"), std::string("\x88\x7F"),
                          std::string("\xFB\xFD"), std::string("\xF0\x3F")}) {
    SCOPED_TRACE(testing::PrintToString(Bad));
    try {
      kanji::kanjiGrade(Table, Bad);
      // Reached only when the call returns normally; without it a missing error would let the test
      // pass.
      ADD_FAILURE() << "no error";
    } catch (const text::RunTimeError& Error) {
      EXPECT_EQ(Error.Number, 5);
    }
  }
}

TEST(KanjiGradeList, IsTheGradeAllocationTable) {
  // One string per grade, in UTF-8, while KanjiGradeList holds Shift-JIS. The comparison is of
  // whole strings, so the order of the kanji within a grade counts too.
  const char* const Want[] = {
      "一右雨円王音下火花貝学気九休玉金空月犬見五口校左三山子四糸字耳七車手十出女小上森人水正生青夕石赤千川先早草足村大男竹中虫町天田土二日入年白八百文木本名目立力林六",
      "引羽雲園遠何科夏家歌画会回海絵外角楽活間丸岩顔汽記帰弓牛魚京強教近兄形計元言原戸古午後語工公広交光考行高黄合谷国黒今才細作算止市矢姉思紙寺自時室社弱首秋週春書少場色食心新親図数西声星晴切雪船線前組走多太体台地池知茶昼長鳥朝直通弟店点電刀冬当東答頭同道読内南肉馬売買麦半番父風分聞米歩母方北毎妹万明鳴毛門夜野友用曜来里理話",
      "悪安暗医委意育員院飲運泳駅央横屋温化荷界開階寒感漢館岸起期客究急級宮球去橋業曲局銀区苦具君係軽血決研県庫湖向幸港号根祭皿仕死使始指歯詩次事持式実写者主守取酒受州拾終習集住重宿所暑助昭消商章勝乗植申身神真深進世整昔全相送想息速族他打対待代第題炭短談着注柱丁帳調追定庭笛鉄転都度投豆島湯登等動童農波配倍箱畑発反坂板皮悲美鼻筆氷表秒病品負部服福物平返勉放味命面問役薬由油有遊予羊洋葉陽様落流旅両緑礼列練路和",
      "愛案以衣位囲胃印英栄塩億加果貨課芽改械害街各覚完官管関観願希季紀喜旗器機議求泣救給挙漁共協鏡競極訓軍郡径型景芸欠結建健験固功好候航康告差菜最材昨札刷殺察参産散残士氏史司試児治辞失借種周祝順初松笑唱焼象照賞臣信成省清静席積折節説浅戦選然争倉巣束側続卒孫帯隊達単置仲貯兆腸低底停的典伝徒努灯堂働特得毒熱念敗梅博飯飛費必票標不夫付府副粉兵別辺変便包法望牧末満未脈民無約勇要養浴利陸良料量輪類令冷例歴連老労録",
      "圧移因永営衛易益液演応往桜恩可仮価河過賀快解格確額刊幹慣眼基寄規技義逆久旧居許境均禁句群経潔件券険検限現減故個護効厚耕鉱構興講混査再災妻採際在財罪雑酸賛支志枝師資飼示似識質舎謝授修述術準序招承証条状常情織職制性政勢精製税責績接設舌絶銭祖素総造像増則測属率損退貸態団断築張提程適敵統銅導徳独任燃能破犯判版比肥非備俵評貧布婦富武復複仏編弁保墓報豊防貿暴務夢迷綿輸余預容略留領",
      "異遺域宇映延沿我灰拡革閣割株干巻看簡危机揮貴疑吸供胸郷勤筋系敬警劇激穴絹権憲源厳己呼誤后孝皇紅降鋼刻穀骨困砂座済裁策冊蚕至私姿視詞誌磁射捨尺若樹収宗就衆従縦縮熟純処署諸除将傷障城蒸針仁垂推寸盛聖誠宣専泉洗染善奏窓創装層操蔵臓存尊宅担探誕段暖値宙忠著庁頂潮賃痛展討党糖届難乳認納脳派拝背肺俳班晩否批秘腹奮並陛閉片補暮宝訪亡忘棒枚幕密盟模訳郵優幼欲翌乱卵覧裏律臨朗論",
  };
  for (std::size_t Grade = 0; Grade < 6; ++Grade) {
    SCOPED_TRACE(Grade + 1);
    EXPECT_EQ(testutil::utf8(kanji::KanjiGradeList[Grade]), Want[Grade]);
  }
}

TEST(KanjiGradeList, SizesDistinctLevel1Kanji) {
  // Kept outside the loop over the grades, so a kanji listed in two different grades is caught as
  // well as one repeated within a grade.
  std::set<std::string> Seen;
  for (std::size_t Grade = 0; Grade < 6; ++Grade) {
    std::string_view Kanji = kanji::KanjiGradeList[Grade];
    // GradeListSizes holds one less than the number of kanji, and each kanji takes two bytes:
    // grade 1 has 80 kanji, so its entry is 79 and its string is 2 * (79 + 1) = 160 bytes long.
    EXPECT_EQ(Kanji.size(), 2u * static_cast<std::size_t>(kanji::GradeListSizes[Grade] + 1));
    for (std::size_t I = 0; I + 1 < Kanji.size(); I += 2) {
      std::string One(Kanji.substr(I, 2));
      EXPECT_TRUE(Seen.insert(One).second) << testutil::utf8(One) << " twice";
      int Jis = text::jisCodeValue(One);
      // These bounds are the JIS codes of 愛 and 話, the outermost listed kanji. They lie inside
      // level 1, which runs from 0x3021 to 0x4F53.
      EXPECT_TRUE(Jis >= 0x3026 && Jis <= 0x4F43) << testutil::utf8(One);
    }
  }
  // 80 + 160 + 200 + 200 + 185 + 181 = 1006.
  EXPECT_EQ(Seen.size(), 1006u);
}

TEST(BuildGradeTable, SetsExactlyTheListedKanjiAndBuildsAgainAlike) {
  const kanji::GradeTable First = builtTable();
  // Slot 7 is there to show that the table never stores 7, although kanjiGrade returns it for
  // level 2 kanji.
  int PerGrade[8] = {};
  for (unsigned char Grade : First.Grades)
    ++PerGrade[Grade];
  // Slot 0 takes all entries outside the lists, so a stray grade written to an unlisted kanji
  // shows up here as well as in its own grade's count.
  const int Want[] = {kanji::GradeTableSize - 1006, 80, 160, 200, 200, 185, 181, 0};
  for (int Grade = 0; Grade < 8; ++Grade)
    EXPECT_EQ(PerGrade[Grade], Want[Grade]) << "grade " << Grade;
  EXPECT_TRUE(builtTable().Grades == First.Grades);
}

kanji::GradeTable builtTable(kanji::GradeTableKind Kind) {
  kanji::GradeTable Table;
  kanji::buildGradeTable(Table, Kind);
  return Table;
}

TEST(BuildGradeTable, CountsPerGradeOfEachAllocation) {
  struct Case {
    kanji::GradeTableKind Kind;
    std::array<int, 6> Counts;
  };
  // The totals are 1006 and 1026: the revision adds twenty kanji, and its moves between grades
  // leave the sum alone.
  const Case Cases[] = {
      {kanji::GradeTableKind::Year1989, {80, 160, 200, 200, 185, 181}},
      {kanji::GradeTableKind::Year2020, {80, 160, 200, 202, 193, 191}},
  };
  for (const Case& C : Cases) {
    const kanji::GradeTable Table = builtTable(C.Kind);
    SCOPED_TRACE(kanji::gradeTableName(Table.Kind));
    EXPECT_EQ(Table.Kind, C.Kind);
    // Slot 0 collects the ungraded entries and is not compared; the loop below starts at grade 1.
    std::array<int, 7> PerGrade{};
    for (unsigned char Grade : Table.Grades)
      ++PerGrade[Grade];
    for (int Grade = 1; Grade <= 6; ++Grade)
      EXPECT_EQ(PerGrade[static_cast<std::size_t>(Grade)], C.Counts[static_cast<std::size_t>(Grade - 1)])
          << "grade " << Grade;
  }
  EXPECT_TRUE(builtTable(kanji::GradeTableKind::Year1989).Grades == builtTable().Grades);
}

TEST(BuildGradeTable, TheRevisionOf2020) {
  const kanji::GradeTable Old = builtTable(kanji::GradeTableKind::Year1989);
  const kanji::GradeTable New = builtTable(kanji::GradeTableKind::Year2020);
  // The twenty kanji of prefecture names that 2020 added to grade 4.
  for (const char* Kanji : {"茨", "媛", "岡", "潟", "岐", "熊", "香", "佐", "埼", "崎",
                            "滋", "鹿", "縄", "井", "沖", "栃", "奈", "梨", "阪", "阜"}) {
    SCOPED_TRACE(Kanji);
    EXPECT_EQ(kanji::kanjiGrade(Old, testutil::sjis(Kanji)), 0);
    EXPECT_EQ(kanji::kanjiGrade(New, testutil::sjis(Kanji)), 4);
  }
  // Some of the 37 kanji it moved, with their grades of 1989 and of 2020.
  struct Move {
    const char* Kanji;
    int From, To;
  };
  // 漢 keeps its grade and serves as a control among the moved kanji.
  for (Move M : {Move{"囲", 4, 5}, Move{"士", 4, 5}, Move{"歴", 4, 5}, Move{"胃", 4, 6},
                 Move{"賀", 5, 4}, Move{"富", 5, 4}, Move{"恩", 5, 6}, Move{"預", 5, 6},
                 Move{"城", 6, 4}, Move{"漢", 3, 3}}) {
    SCOPED_TRACE(M.Kanji);
    EXPECT_EQ(kanji::kanjiGrade(Old, testutil::sjis(M.Kanji)), M.From);
    EXPECT_EQ(kanji::kanjiGrade(New, testutil::sjis(M.Kanji)), M.To);
  }
  // Counts table entries that changed in any way. An added kanji goes from 0 to 4 and a moved one
  // from grade to grade, each counting once, so a total of 57 leaves no room for a further,
  // unintended change.
  int Differing = 0;
  for (std::size_t I = 0; I < Old.Grades.size(); ++I)
    Differing += Old.Grades[I] != New.Grades[I];
  EXPECT_EQ(Differing, 20 + 37);
}

TEST(GradeTableKind, NamesAndSetting) {
  using kanji::GradeTableKind;
  EXPECT_EQ(kanji::gradeTableKind("1989"), GradeTableKind::Year1989);
  EXPECT_EQ(kanji::gradeTableKind("2020"), GradeTableKind::Year2020);
  // The setting must match exactly: surrounding spaces, a short year or the enumerator's own name
  // give nullopt rather than a default.
  for (const char* Bad : {"", "2021", " 2020", "2020 ", "89", "Year2020"})
    EXPECT_EQ(kanji::gradeTableKind(Bad), std::nullopt) << Bad;
  EXPECT_EQ(kanji::gradeTableName(GradeTableKind::Year1989), "1989");
  EXPECT_EQ(kanji::gradeTableName(GradeTableKind::Year2020), "2020");
}

// kanjiClass agrees with kanjiGrade on grades 1 to 6 but splits its answers 0 and 7 by use instead
// of by JIS level. So 亜 (grade code 0) and 鬱 (level 2) share SecondaryClass, while 唖 and 弌 share
// OtherClass.
TEST(KanjiClass, PastGradeSix) {
  const kanji::GradeTable Old = builtTable(kanji::GradeTableKind::Year1989);
  const kanji::GradeTable New = builtTable(kanji::GradeTableKind::Year2020);
  struct Case {
    std::string Character;
    int Old, New;
    const char* Name;
  };
  const Case Cases[] = {
      {testutil::sjis("一"), 1, 1, "grade 1 in both"},
      {testutil::sjis("城"), 6, 4, "moved"},
      {testutil::sjis("茨"), kanji::SecondaryClass, 4, "added in 2020, common-use before"},
      {testutil::sjis("亜"), kanji::SecondaryClass, kanji::SecondaryClass, "common-use, level 1"},
      {testutil::sjis("鬱"), kanji::SecondaryClass, kanji::SecondaryClass, "common-use, level 2"},
      {testutil::sjis("娃"), kanji::NameClass, kanji::NameClass, "for names"},
      {testutil::sjis("凛"), kanji::NameClass, kanji::NameClass, "for names, level 2"},
      {testutil::sjis("唖"), kanji::OtherClass, kanji::OtherClass, "level 1, neither"},
      {testutil::sjis("弌"), kanji::OtherClass, kanji::OtherClass, "level 2, neither"},
      {"\xFB\xFC", kanji::OtherClass, kanji::OtherClass, "IBM extension kanji"},
      {testutil::sjis("あ"), NotKanji, NotKanji, "hiragana"},
      {"A", NotKanji, NotKanji, "ASCII"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(kanji::kanjiClass(Old, C.Character), C.Old);
    EXPECT_EQ(kanji::kanjiClass(New, C.Character), C.New);
  }
}

TEST(BuildPairClasses, AgreesWithKanjiClassAndCountsEachClass) {
  struct Case {
    kanji::GradeTableKind Kind;
    // Depends on the allocation: 2132 - 1006 = 1126 for 1989 and 2132 - 1026 = 1106 for 2020. The
    // difference is the twenty added kanji, which leave this class for grade 4.
    int Secondary;
  };
  // 2136 common-use kanji less the four that JIS X 0208 lacks, less the grades.
  for (Case K : {Case{kanji::GradeTableKind::Year1989, 2132 - 1006},
                 Case{kanji::GradeTableKind::Year2020, 2132 - 1026}}) {
    const kanji::GradeTable Table = builtTable(K.Kind);
    SCOPED_TRACE(kanji::gradeTableName(K.Kind));
    // Held on the heap, since the table has an entry for each of the 65536 pair codes.
    auto Pairs = std::make_unique<kanji::PairClasses>();
    kanji::buildPairClasses(*Pairs, Table);
    std::array<int, 11> PerClass{};
    for (int Code = 0; Code < 65536; ++Code) {
      int Class = Pairs->Classes[static_cast<std::size_t>(Code)];
      // ASSERT stops at the first disagreement, which keeps a systematic error from printing
      // thousands of failures; the code is shown in hexadecimal.
      ASSERT_EQ(Class, ofPair(kanji::kanjiClass, Table, Code)) << std::hex << Code;
      // Negative markers cannot index PerClass, so those pairs are left out of the counts.
      if (Class >= 0)
        ++PerClass[static_cast<std::size_t>(Class)];
    }
    EXPECT_EQ(PerClass[kanji::SecondaryClass], K.Secondary);
    // The same for both allocations, as the revision takes no kanji from the name class.
    EXPECT_EQ(PerClass[kanji::NameClass], 758);
    // 0 and 7 are answers of kanjiGrade only; no pair may carry them as a class.
    EXPECT_EQ(PerClass[0] + PerClass[7], 0);
  }
}

TEST(BuildPairGrades, AgreesWithKanjiGradeOnEveryPair) {
  for (kanji::GradeTableKind Kind : {kanji::GradeTableKind::Year1989, kanji::GradeTableKind::Year2020}) {
    SCOPED_TRACE(kanji::gradeTableName(Kind));
    const kanji::GradeTable Table = builtTable(Kind);
    auto Pairs = std::make_unique<kanji::PairGrades>();
    kanji::buildPairGrades(*Pairs, Table);
    // Covers codes with no valid lead or trail byte too: 0x880A must hold InvalidTrail, 0x9873
    // NotKanji and 0xFBFC 7, just as the single-character tests expect.
    for (int Code = 0; Code < 65536; ++Code)
      ASSERT_EQ(Pairs->Grades[static_cast<std::size_t>(Code)], ofPair(kanji::kanjiGrade, Table, Code))
          << std::hex << Code;
    // So the scans look up only the pairs from lead byte 0x88 on.
    EXPECT_TRUE(kanji::lowLeadsHoldNoKanji(*Pairs));
  }
}

} // namespace
