-- The file is UTF-8, whatever the client would assume.
SET NAMES utf8mb4;

-- First kills: one row per boss that records the first team to beat it. 队伍成员 and
-- 首杀时间 stay empty until then; 队伍成员 holds "ID|名字|等级|头像|," per member, and
-- 首杀时间 the kill's timestamp as decimal text. The server never adds rows: a boss
-- without its row has no first kill to win.
CREATE TABLE IF NOT EXISTS `首杀` (
  `id` INT NOT NULL,
  `BOSS名称` VARCHAR(32) NOT NULL DEFAULT '',
  `队伍成员` TEXT NOT NULL,
  `首杀时间` VARCHAR(16) NOT NULL DEFAULT '',
  PRIMARY KEY (`id`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk COLLATE=gbk_chinese_ci;

INSERT IGNORE INTO `首杀` (`id`, `BOSS名称`, `队伍成员`, `首杀时间`) VALUES
  (6600, '黑熊妖皇', '', ''),
  (6603, '血炼魔猪', '', ''),
  (6604, '赤血鬼猿', '', ''),
  (6605, '魅影蝎后', '', ''),
  (6610, '九幽冥雀', '', ''),
  (6611, '真武魔帝', '', ''),
  (6612, '东山邪灵', '', ''),
  (6613, '杀戮魔皇', '', ''),
  (20063, '七杀星君', '', ''),
  (6413, '朱天君', '', ''),
  (6414, '成天君', '', ''),
  (6415, '幽天君', '', ''),
  (6416, '玄天君', '', ''),
  (6417, '变天君', '', ''),
  (6418, '钧天君', '', '');
