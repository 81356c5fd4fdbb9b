-- The file is UTF-8, whatever the client would assume.
SET NAMES utf8mb4;

-- Gangs, one row each. Members are not listed here: a character's document names its
-- gang (帮派ID, the row's id). 帮派技能 holds the skills as JSON, 帮派申请列表 the
-- applications as a JSON object keyed by the applicant's character id (empty: none).
CREATE TABLE IF NOT EXISTS `帮派` (
  `id` INT NOT NULL AUTO_INCREMENT,
  `name` VARCHAR(32) NOT NULL,
  `介绍` TEXT NOT NULL DEFAULT '',
  `建设度` INT NOT NULL DEFAULT 0,
  `帮派资金` INT NOT NULL DEFAULT 0,
  `创建日期` INT NOT NULL DEFAULT 0,
  `帮派俸禄` INT NOT NULL DEFAULT 0,
  `帮派创建人` VARCHAR(32) NOT NULL DEFAULT '',
  `帮派技能` TEXT NOT NULL DEFAULT '',
  `帮主` VARCHAR(32) NOT NULL DEFAULT '',
  `副帮主` VARCHAR(32) NOT NULL DEFAULT '',
  `帮派阶数` INT NOT NULL DEFAULT 1,
  `帮派人数` INT NOT NULL DEFAULT 0,
  `帮派图标` VARCHAR(64) NOT NULL DEFAULT '',
  `帮派申请列表` TEXT NOT NULL DEFAULT '',
  PRIMARY KEY (`id`),
  UNIQUE KEY `name` (`name`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk COLLATE=gbk_chinese_ci;

-- The gang a stored character document names, kept by the database beside the document so
-- that the members of a gang are found through an index instead of by reading every
-- document. Only ever read; the document stays the one place that says it. A document that
-- is no JSON, or has no 帮派ID, gives NULL.
ALTER TABLE `角色`
  ADD COLUMN IF NOT EXISTS `帮派键` VARCHAR(16) AS (LEFT(JSON_VALUE(`角色`, '$.帮派ID'), 16)) VIRTUAL,
  ADD INDEX IF NOT EXISTS `帮派键` (`帮派键`);
