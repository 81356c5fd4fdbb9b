-- The file is UTF-8, whatever the client would assume.
SET NAMES utf8mb4;

-- Tournament champions: one row per bracket ("70" … "130"), the last team crowned there.
-- 王者队ID holds "id,名字,等级,门派,头像" per member, the members joined by "|"; 日期 the
-- day of the month of the crowning.
CREATE TABLE IF NOT EXISTS `试道` (
  `id` VARCHAR(8) NOT NULL,
  `王者队ID` TEXT,
  `日期` VARCHAR(2),
  PRIMARY KEY (`id`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk COLLATE=gbk_chinese_ci;
